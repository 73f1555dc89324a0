// The break key on a real terminal: Ctrl-C is typed as byte 3 and the terminal raises SIGINT. A
// search that runs for over a second also draws its status line there, which status_line_test
// covers: what is compared here is the rest.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/pty_session.h"
#include "tests/run_program.h"
#include "tests/status_line_bytes.h"

namespace bombsight {
namespace {

constexpr std::string_view best_so_far = "The best so far:\n";
constexpr std::string_view question = "(c)ontinue or (q)uit? ";

// Two bombs per step over many steps: a search that runs for a while even on many cores.
constexpr std::string_view long_sweep = "\n\na=1,a<4000,a=a+1\nb=200,b<8000,b=b+400\na\n\n";
// A search that never ends on a core too small for any candidate to score above 0.
constexpr std::string_view endless_empty = "200\n\na=1,1,a=a+1\n\n";

// Starts `dialog` on a terminal, waits for the search to begin and presses Ctrl-C.
void start_and_break(PtySession& session, std::string_view dialog) {
  session.type(dialog);
  ASSERT_TRUE(session.wait_for(hit_break, 30));
  session.press_ctrl_c();
  ASSERT_TRUE(session.wait_for(question, 30));
}

// Presses Ctrl-C until the question shows after `from`: a break pressed while the previous prompt
// is still reading its answer is dropped.
bool break_until_asked(PtySession& session, std::size_t from) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    session.press_ctrl_c();
    if (session.wait_for(question, 0.2, from)) return true;
  }
  return false;
}

TEST(BreakKey, ContinuingChangesNothing) {
  const std::string uninterrupted = run_program(BOMBSIGHT_BINARY, std::string(long_sweep)).out;
  PtySession session(BOMBSIGHT_BINARY);
  start_and_break(session, long_sweep);
  session.type("c\n");
  ASSERT_TRUE(exited_with(session.wait_exit(120), 0));

  // The break's listing and question stand between two lines of the uninterrupted run.
  std::string output = split_status(session.output()).rest;
  std::size_t begin = output.find(best_so_far);
  std::size_t end = output.find(question);
  ASSERT_NE(begin, std::string::npos);
  std::string listing = output.substr(begin + best_so_far.size(), end - begin - best_so_far.size());
  std::string before = output.substr(0, begin);
  EXPECT_EQ(before + output.substr(end + question.size()), uninterrupted);
  EXPECT_EQ(before.find("The best:\n"), std::string::npos) << "the break came after the search";
  ASSERT_TRUE(before.empty() || before.back() == '\n');
  // Every row listed was announced before the break.
  for (std::size_t at = 0, next; at < listing.size(); at = next + 1) {
    next = listing.find('\n', at);
    EXPECT_NE(before.find(listing.substr(at, next - at + 1), before.find(hit_break)),
              std::string::npos);
  }
}

TEST(BreakKey, QuitAnswersEndTheProgramAtOnce) {
  for (const char* answer : {"q\n", "Q\n", "quit\n"}) {
    PtySession session(BOMBSIGHT_BINARY);
    start_and_break(session, long_sweep);
    session.type(answer);
    EXPECT_TRUE(exited_with(session.wait_exit(30), 0)) << answer;
    const std::string output = split_status(session.output()).rest;
    EXPECT_EQ(output.substr(output.size() - question.size()), question) << answer;
  }
}

TEST(BreakKey, EmptyTableShowsThePromptWithinASecond) {
  PtySession session(BOMBSIGHT_BINARY);
  session.type(endless_empty);
  ASSERT_TRUE(session.wait_for(hit_break, 30));
  std::size_t from = session.output().size();
  session.press_ctrl_c();
  // The search prints nothing, so the break must be taken between candidates.
  ASSERT_TRUE(session.wait_for(question, 1, from));
  EXPECT_EQ(split_status(session.output().substr(from)).rest,
            std::string(best_so_far) + std::string(question));
  session.type("q\n");
  EXPECT_TRUE(exited_with(session.wait_exit(30), 0));
}

TEST(BreakKey, TheRestOfALongAnswerAnswersTheNextBreak) {
  PtySession session(BOMBSIGHT_BINARY);
  start_and_break(session, endless_empty);
  session.type("continuing\n");
  // The next break reads "g\n" and goes on by itself, so a third one finds the question again.
  std::size_t from = session.output().size();
  ASSERT_TRUE(break_until_asked(session, from));
  from = session.output().find(question, from) + question.size();
  ASSERT_TRUE(break_until_asked(session, from));
  session.type("q\n");
  EXPECT_TRUE(exited_with(session.wait_exit(30), 0));
}

TEST(BreakKey, EndOfInputAtThePromptEndsTheProgram) {
  PtySession session(BOMBSIGHT_BINARY);
  start_and_break(session, endless_empty);
  session.type("\x04");  // ^D: end of input on a terminal
  EXPECT_TRUE(exited_with(session.wait_exit(30), 0));
  const std::string output = split_status(session.output()).rest;
  EXPECT_EQ(output.substr(output.size() - question.size() - 1), std::string(question) + "\n");
}

// On a terminal a kept search goes on without asking the dialog again: its answers are shown
// after their prompts, as they were typed.
TEST(BreakKey, AQuitSearchGoesOnWithoutTheDialog) {
  const TestFolder folder("bombsight_break_key");
  const std::string state = folder.file("run.state");
  {
    PtySession session(BOMBSIGHT_BINARY, false, {"--state", state});
    start_and_break(session, long_sweep);
    session.type("q\n");
    EXPECT_TRUE(exited_with(session.wait_exit(30), 0));
  }
  PtySession session(BOMBSIGHT_BINARY, false, {"--state", state});
  ASSERT_TRUE(session.wait_for(hit_break, 30));
  const std::string shown =
      "bombsight 1.0 - finds the best bombing steps for Core War\n\n"
      "Core size: [8000] \nTarget size: [100] \n"
      "Increment value or generator #1: a=1,a<4000,a=a+1\n"
      "   Offset value or generator #2: b=200,b<8000,b=b+400\n"
      "Increment value or generator #2: a\n"
      "   Offset value or generator #3: \n"
      "bombsight: continuing the search saved in " +
      state + ": ";
  EXPECT_TRUE(session.output().starts_with(shown)) << session.output();
  EXPECT_TRUE(exited_with(session.wait_exit(120), 0));
  const std::string output = split_status(session.output()).rest;
  const std::string uninterrupted = run_program(BOMBSIGHT_BINARY, std::string(long_sweep)).out;
  const std::string ranking = uninterrupted.substr(uninterrupted.find("The best:\n"));
  EXPECT_TRUE(output.ends_with(ranking)) << output;
}

// A stop signal ends a kept search even while the break prompt waits for its answer, as the
// signal would, once the search is saved.
TEST(BreakKey, SigtermAtThePromptEndsAKeptSearch) {
  const TestFolder folder("bombsight_break_key");
  const std::string state = folder.file("run.state");
  PtySession session(BOMBSIGHT_BINARY, false, {"--state", state});
  start_and_break(session, endless_empty);
  session.send_signal(SIGTERM);
  const int status = session.wait_exit(30);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(std::filesystem::exists(state));
}

TEST(BreakKey, CtrlCDuringTheDialogEndsTheProgram) {
  PtySession session(BOMBSIGHT_BINARY);
  ASSERT_TRUE(session.wait_for("Core size: [8000] ", 30));
  session.press_ctrl_c();
  int status = session.wait_exit(30);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
}

}  // namespace
}  // namespace bombsight
