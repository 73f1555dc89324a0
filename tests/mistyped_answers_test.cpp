// The slips of a player's first hour, typed at a terminal: each is said on standard error, under
// its prompt, before the search starts (or, for a loop, as soon as it is seen), and through a pipe
// the same answers give the same standard output and standard error as ever, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pty_session.h"
#include "tests/run_program.h"
#include "tests/status_line_bytes.h"

namespace bombsight {
namespace {

struct Slip {
  const char* name;
  std::string answers;
  // What standard error shows on a terminal, and what it holds in a pipe.
  std::string terminal;
  std::string piped;
  int status = 0;
  std::vector<std::string> arguments = {};
};

const std::string loop_form = "  a loop is written init,condition,step, as c=1,c<8000,c=c+1\n";
const std::string small_core =
    " cells: every bomb weighs 0 on a core under 256 cells, so the ranking stays empty\n";

const Slip slips[] = {
    {"size_with_thousands", "8,000\n\n\n",
     "bombsight: core size read as 8: \",000\" after the number is ignored\n"
     "bombsight: no bomb can score on a core of 8" +
         small_core,
     ""},
    {"size_with_thousands_55440", "55,440\n\n\n",
     "bombsight: core size read as 55: \",440\" after the number is ignored\n"
     "bombsight: no bomb can score on a core of 55" +
         small_core,
     ""},
    {"target_with_words", "\n100 cells\n\n",
     "bombsight: target size read as 100: \" cells\" after the number is ignored\n", ""},
    {"refused_sizes", "abc\n0\n-5\n3000000000\n\n\n\n",
     "bombsight: core size \"abc\" is refused: a whole number above 0 is expected\n"
     "bombsight: core size 0 is refused: a size must be above 0\n"
     "bombsight: core size -5 is refused: a size must be above 0\n"
     "bombsight: core size 3000000000 is refused: the largest is 2147483647\n",
     ""},
    {"blanks_for_commas", "\n\nc=1 c<8000 c=c+1\n\n",
     "bombsight: generator #1's increment can never be evaluated:\n"
     "  c=1 c<8000 c=c+1\n"
     "      ^ an operator such as + or <, or the end, is expected here\n" +
         loop_form +
         "Expression error: \"c=1 c<8000 c=c+1\n\"\n"
         "bombsight: generator #1's increment \"c=1 c<8000 c=c+1\": syntax error at \"c<8000 "
         "c=c+1\": an operator such as + or <, or the end, is expected\n",
     "Expression error: \"c=1 c<8000 c=c+1\n\"\n", 1},
    {"offset_with_blanks_for_commas", "\n\n3044\nd=500 d<8000 d=d+500\n3044\n\n",
     "bombsight: generator #2's offset can never be evaluated:\n"
     "  d=500 d<8000 d=d+500\n"
     "        ^ an operator such as + or <, or the end, is expected here\n" +
         loop_form +
         "Expression error: \"d=500 d<8000 d=d+500\n\"\n"
         "bombsight: generator #2's offset \"d=500 d<8000 d=d+500\": syntax error at \"d<8000 "
         "d=d+500\": an operator such as + or <, or the end, is expected\n",
     "Expression error: \"d=500 d<8000 d=d+500\n\"\n", 1},
    {"unfinished_step", "\n\nc=1,c<8000,c=c+\n\n",
     "bombsight: the step of generator #1's increment can never be evaluated:\n"
     "  c=1,c<8000,c=c+\n"
     "                 ^ a number, a letter or \"(\" is expected here\n" +
         loop_form +
         "Expression error: \"c=c+\n\"\n"
         "bombsight: the step \"c=c+\" of generator #1's increment: syntax error at its end: a "
         "number, a letter or \"(\" is expected\n",
     "Expression error: \"c=c+\n\"\n", 1},
    {"lone_ampersand", "\n\n1&2\n\n",
     "bombsight: generator #1's increment can never be evaluated:\n"
     "  1&2\n"
     "   ^ \"&&\" is expected here\n"
     "Expression error: \"1&2\n\"\n"
     "bombsight: generator #1's increment \"1&2\": syntax error at \"&2\": \"&&\" is expected\n",
     "Expression error: \"1&2\n\"\n", 1},
    {"constant_division", "\n\n1/0\n\n",
     "bombsight: generator #1's increment can never be evaluated:\n"
     "  1/0\n"
     "   ^ division by zero here\n"
     "Expression error: \"1/0\n\"\n"
     "bombsight: generator #1's increment \"1/0\": division by zero at \"/0\"\n",
     "Expression error: \"1/0\n\"\n", 1},
    {"division_in_a_loop", "\n\na=1,a<10,a=a+1\n100/(a-5)\n7\n\n",
     "Expression error: \"100/(a-5)\n\"\n"
     "bombsight: generator #2's offset \"100/(a-5)\": division by zero at \"/(a-5)\", with a = "
     "5\n",
     "Expression error: \"100/(a-5)\n\"\n", 1},
    {"two_parts", "\n\n1,2\n3\n\n",
     "bombsight: generator #1's increment has two parts, \"1\" and \"2\", where a loop has "
     "three\n" +
         loop_form,
     ""},
    {"separator_first", "\n\n,5\n3\n\n",
     "bombsight: generator #1's increment begins with \",\": a value, or a loop's init, comes "
     "first\n",
     ""},
    {"offset_without_increment", "\n\n3044\n500\n\n",
     "bombsight: generator #2 is left out: an empty increment ends the list of generators\n", ""},
    {"input_ends_after_an_offset", "\n\n3044\n500\n",
     "bombsight: generator #2 is left out: the input ends before its increment\n", ""},
    {"tab_led_offset", "\n\n3\n\t5\n",
     "bombsight: the list of generators ends here: an answer that begins with a tab ends it, as "
     "an empty one does\n",
     ""},
    {"condition_that_fails_at_once", "\n\nc=1,c>8000,c=c+1\n\n",
     "bombsight: generator #1's increment tries 1 alone: its condition \"c>8000\" does not hold "
     "after the first step, and a loop goes on only while it holds\n",
     ""},
    {"all_is_well", "\n\nc=1,c<100,c=c+1\n\n", "", ""},
    {"count_ended_by_a_division",
     "\n\na=1,a<10,a=a+1\n100/(a-5)\n7\n\n",
     "Expression error: \"100/(a-5)\n\"\n"
     "bombsight: generator #2's offset \"100/(a-5)\": division by zero at \"/(a-5)\", with a = "
     "5\n",
     "Expression error: \"100/(a-5)\n\"\n",
     1,
     {"--count"}},
};

class MistypedAnswer : public testing::TestWithParam<Slip> {};

TEST_P(MistypedAnswer, IsSaidOnATerminalAndNotThroughAPipe) {
  const Slip& slip = GetParam();
  ProgramLimits limits;
  limits.arguments = slip.arguments;
  const ProgramResult piped = run_program(BOMBSIGHT_BINARY, slip.answers, limits);
  EXPECT_EQ(piped.err, slip.piped);
  EXPECT_EQ(piped.status, slip.status);

  // Standard output to a file, as `bombsight > best.txt`: the terminal shows standard error.
  const TestFolder folder("bombsight_mistyped");
  const std::string out = folder.file("out.txt");
  PtySession session(BOMBSIGHT_BINARY, false, slip.arguments, out);
  session.type(slip.answers);
  session.type("\x04");  // the end of the input, as a pipe ends
  const int status = session.wait_exit(60);
  EXPECT_TRUE(exited_with(status, slip.status)) << status;
  EXPECT_EQ(split_status(session.output()).rest, slip.terminal);
  EXPECT_EQ(read_file(out), piped.out);
}

INSTANTIATE_TEST_SUITE_P(Slips, MistypedAnswer, testing::ValuesIn(slips),
                         [](const auto& info) { return std::string(info.param.name); });

// With standard output on the terminal too, a note stands on a line of its own under its prompt:
// after the answer's line end that the terminal echoed, or after a line end of its own where the
// answer came without one and left the prompt's line open.
TEST(MistypedAnswers, StandUnderTheirPrompt) {
  const std::string said =
      "bombsight: core size read as 8: \",000\" after the number is ignored\n"
      "bombsight: no bomb can score on a core of 8" +
      small_core;
  const std::string banner = "bombsight 1.0 - finds the best bombing steps for Core War\n\n";
  const std::string search = std::string(hit_break) + "The best:\n";
  for (const bool echo : {true, false}) {
    PtySession session(BOMBSIGHT_BINARY, echo);
    // Each answer once its prompt is up, as a person types it.
    for (const char* prompt : {"Core size: [8000] ", "Target size: [100] ", "#1: "}) {
      ASSERT_TRUE(session.wait_for(prompt, 60));
      session.type(prompt[0] == 'C' ? "8,000\n" : "\n");
    }
    ASSERT_TRUE(exited_with(session.wait_exit(60), 0));
    const std::string expected =
        echo ? banner + "Core size: [8000] 8,000\n" + said +
                   "Target size: [100] \nIncrement value or generator #1: \n" + search
             : banner + "Core size: [8000] \n" + said +
                   "Target size: [100] Increment value or generator #1: " + search;
    EXPECT_EQ(session.output(), expected) << (echo ? "typed" : "typed without echo");
  }
}

// A loop that never ends is said once, when it is first seen to, and the search goes on until the
// player stops it; through a pipe nothing is said.
TEST(MistypedAnswers, ALoopThatNeverEndsIsSaidOnce) {
  const std::string answers = "\n\nc=1,c<8000,c+1\n\n";
  const std::string said =
      "bombsight: generator #1's increment never ends: it tries 2 again and again, as its step "
      "\"c+1\" assigns no variable; to step c, write c=c+1\n";
  const TestFolder folder("bombsight_mistyped");
  PtySession session(BOMBSIGHT_BINARY, false, {}, folder.file("out.txt"));
  session.type(answers);
  ASSERT_TRUE(session.wait_for(said, 60));
  // Long enough for the loop to come back to 2 many times more.
  EXPECT_FALSE(session.wait_for(said, 1, session.output().find(said) + 1));
  session.press_ctrl_c();
  session.type("q\n");
  ASSERT_TRUE(exited_with(session.wait_exit(60), 0));
  EXPECT_EQ(split_status(session.output()).rest, said);

  ProgramLimits limits;
  limits.timeout_seconds = 1;
  const ProgramResult piped = run_program(BOMBSIGHT_BINARY, answers, limits);
  EXPECT_TRUE(piped.timed_out);
  EXPECT_EQ(piped.err, "");
}

// A kept search repeats its answers on every run, and the expression error with them: the state's
// line says so wherever standard error goes, the notes only on a terminal.
TEST(MistypedAnswers, AKeptStateSaysTheAnswersAreItsOwn) {
  const TestFolder folder("bombsight_mistyped");
  const std::string state = folder.file("run.state");
  const std::string error = "Expression error: \"c=1 c<8000 c=c+1\n\"\n";
  const std::string kept = "bombsight: " + state +
                           " keeps these answers, and every run on it ends here: to start "
                           "afresh, delete " +
                           state + " or name another state file\n";
  const ProgramResult first =
      run_program(BOMBSIGHT_BINARY, "\n\nc=1 c<8000 c=c+1\n\n", with_arguments({"--state", state}));
  EXPECT_EQ(first.err, error + kept);
  EXPECT_EQ(first.status, 1);

  // Run again on a terminal, its answers come from the state, and are checked as they are shown.
  PtySession session(BOMBSIGHT_BINARY, false, {"--state", state}, folder.file("out.txt"));
  ASSERT_TRUE(exited_with(session.wait_exit(60), 1));
  const std::string said = split_status(session.output()).rest;
  EXPECT_TRUE(said.starts_with("bombsight: generator #1's increment can never be evaluated:\n"))
      << said;
  EXPECT_NE(said.find("\nbombsight: continuing the search saved in " + state), std::string::npos)
      << said;
  EXPECT_TRUE(said.ends_with(error +
                             "bombsight: generator #1's increment \"c=1 c<8000 c=c+1\": syntax "
                             "error at \"c<8000 c=c+1\": an operator such as + or <, or the end, "
                             "is expected\n" +
                             kept))
      << said;
}

}  // namespace
}  // namespace bombsight
