/*
 * Feeds typed answers to the dialog from a MemoryConsole and checks what it makes of them. The
 * console's input backs a DialogInput, the question functions or the whole run_dialog() read from
 * that, and the tests then look at the sizes and texts returned, the prompts collected by the
 * console, and the answers and questions that the DialogInput recorded. A case that reads input
 * builds its own console and DialogInput, so nothing one case leaves unread can answer the next.
 */
#include "frontend/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/diagnostics.h"
#include "console/memory_console.h"

namespace bombsight {
namespace {

// Digits count up to the first other character, so "12 34" gives 12. The accepted range is 1 to
// 2147483647, and one more is refused, not wrapped round to a negative size.
TEST(AskSize, TakesTheFirstPositiveNumber) {
  struct Case {
    std::string input;
    std::int32_t size;
    // The refused lines plus one for the answer taken or the end of input: "0\n-5\nabc\n+\n7\n"
    // has four refused lines before the 7, so five prompts.
    int prompts;
  } cases[] = {
      {"\n", 8000, 1},
      {" \t \n", 8000, 1},
      {"", 8000, 1},  // end of input takes the default
      {"0\n-5\nabc\n+\n7\n", 7, 5},
      {"0\n", 8000, 2},  // rejected, then end of input
      {" +12\n", 12, 1},
      {"12abc\n", 12, 1},
      {"12 34\n", 12, 1},
      {"2147483647\n", 2147483647, 1},
      {"2147483648\n3\n", 3, 2},
      {"99999999999999999999999\n3\n", 3, 2},
      {"-2147483648\n3\n", 3, 2},
      {"- 5\n3\n", 3, 2},
      {"55440\r\n", 55440, 1},
  };
  for (const Case& c : cases) {
    MemoryConsole console(c.input);
    DialogInput input(console.in());
    EXPECT_EQ(ask_size(input, console.out(), core_size_question, Question::Kind::core_size), c.size)
        << c.input;
    // The output has to be these prompts and nothing else, so a reason printed along with a
    // refusal would fail the case.
    std::string prompts;
    for (int i = 0; i < c.prompts; ++i) prompts += "Core size: [8000] ";
    EXPECT_EQ(console.text(), prompts) << c.input;
  }
}

// The sign is judged before the magnitude: "-99999999999" does not fit 32 bits either, yet it is
// too_small. A sign has to touch its digits, which makes "- 5" not_a_number.
TEST(ReadSizeAnswer, SaysWhyItAsksAgain) {
  using Refusal = SizeAnswer::Refusal;
  struct Case {
    std::string answer;
    // 0 for each refused answer, a value that no accepted answer has.
    std::int32_t size;
    Refusal refusal;
  } cases[] = {
      {"\n", 100, Refusal::none},
      {" 12abc\n", 12, Refusal::none},
      {"+7", 7, Refusal::none},
      {"abc\n", 0, Refusal::not_a_number},
      {"+\n", 0, Refusal::not_a_number},
      {"- 5\n", 0, Refusal::not_a_number},
      {"0\n", 0, Refusal::too_small},
      {"-0\n", 0, Refusal::too_small},
      {"-5\n", 0, Refusal::too_small},
      {"-99999999999\n", 0, Refusal::too_small},
      {"2147483648\n", 0, Refusal::too_large},
      {"99999999999999999999999\n", 0, Refusal::too_large},
  };
  for (const Case& c : cases) {
    // The second argument is the default as text, which a blank answer takes: "\n" gives 100.
    const SizeAnswer size = read_size_answer(c.answer, "100");
    EXPECT_EQ(size.size, c.size) << c.answer;
    EXPECT_EQ(size.refusal, c.refusal) << c.answer;
  }
  EXPECT_EQ(size_prompt(target_size_question), "Target size: [100] ");
}

// Answers and questions are parallel lists, with refused answers kept in both. The number in a
// Question is 0 for the two sizes and otherwise the generator's: "1,2" is refused and "3" taken
// for increment 1, "5" and "6" are the offset and increment of generator 2, and the last blank
// line answers offset 3.
TEST(RunDialog, NotesWhatEachAnswerAnswered) {
  using Kind = Question::Kind;
  // A core size asked again, a bomber asked again after a bad format, and the end.
  MemoryConsole console("abc\n4000\n\n1,2\n3\n5\n6\n\n");
  DialogInput input(console.in());
  // With a null output the dialog still reads and records each answer in the same order.
  run_dialog(input, nullptr);
  EXPECT_EQ(input.answers(), (std::vector<std::string>{"abc\n", "4000\n", "\n", "1,2\n", "3\n",
                                                       "5\n", "6\n", "\n"}));
  EXPECT_EQ(input.questions(), (std::vector<Question>{{Kind::core_size, 0},
                                                      {Kind::core_size, 0},
                                                      {Kind::target_size, 0},
                                                      {Kind::increment, 1},
                                                      {Kind::increment, 1},
                                                      {Kind::offset, 2},
                                                      {Kind::increment, 2},
                                                      {Kind::offset, 3}}));
}

// Lists the offset's three texts before the increment's. Each is copied up to its NUL, so that
// comparisons go by content and not by the arrays' addresses.
std::vector<std::string> texts_of(const Generator& g) {
  return {g.offset_init.data(),    g.offset_cond.data(),    g.offset_step.data(),
          g.increment_init.data(), g.increment_cond.data(), g.increment_step.data()};
}

// Generator 1 is asked for no offset, so its offset texts are "0". An answer of one part fills
// init and leaves cond and step at "0". Commas or semicolons between parts are dropped, while
// blanks and the line's final newline stay in the text.
TEST(AskGenerators, StoresTheTextsAsTyped) {
  MemoryConsole console("a=1,a<4,a=a+1\n 5 \nb;b<3;b=b+2\n\n");
  RunSetup run;
  DialogInput input(console.in());
  ask_generators(input, console.out(), run);
  ASSERT_EQ(run.generator_count, 2);
  EXPECT_EQ(texts_of(run.generators[0]),
            (std::vector<std::string>{"0", "0", "0", "a=1", "a<4", "a=a+1\n"}));
  EXPECT_EQ(texts_of(run.generators[1]),
            (std::vector<std::string>{" 5 \n", "0", "0", "b", "b<3", "b=b+2\n"}));
}

// A generator counts once its increment is taken. In "3\n1\n\t2\n" the 3 completes generator 1 and
// the 1 is generator 2's offset, but the tab ends the list, so the half-answered generator 2 is
// dropped and the count is 1.
TEST(AskGenerators, EndsAtAnEmptyOrControlLedAnswerOrEndOfInput) {
  struct Case {
    // Names the case in a failure message, since some inputs hold bytes that do not print.
    const char* name;
    std::string input;
    int count;
  } cases[] = {
      {"empty increment for generator 1", "\n", 0},
      {"end of input at once", "", 0},
      {"empty offset for generator 2", "3\n\n", 1},
      {"tab-led increment", "3\n1\n\t2\n", 1},
      {"byte 128 or more", "3\n\x80\n", 1},
      {"byte 13", "3\n\r7\n", 1},
      {"blank-led answer is split as usual", "3\n 1\n 2\n", 2},
      {"end of input after generator 1's offset", "3\n1\n", 1},
      {"bad format then a good answer", "1,2\n3\n", 1},
  };
  for (const Case& c : cases) {
    MemoryConsole console(c.input);
    RunSetup run;
    DialogInput input(console.in());
    ask_generators(input, console.out(), run);
    EXPECT_EQ(run.generator_count, c.count) << c.name;
  }
}

TEST(AskGenerators, StopsAfterTenGenerators) {
  std::string answers = "1\n";
  // Generator 1 takes one answer and each later one two. Running to 11 leaves answers waiting for
  // an eleventh generator, so it is the limit and not the end of input that stops the dialog at
  // ten.
  for (int n = 2; n <= 11; ++n) answers += "2\n3\n";
  MemoryConsole console(answers);
  RunSetup run;
  DialogInput input(console.in());
  ask_generators(input, console.out(), run);
  EXPECT_EQ(run.generator_count, 10);
  EXPECT_EQ(console.text().find("#11"), std::string::npos);
}

TEST(AskGenerators, SplitsALongLineAcrossAnswers) {
  // 127 characters are the answer; the rest of the line answers the next prompt.
  std::string first(127, '7');
  // The 1 is generator 1's increment, so the long line meets generator 2's offset prompt and its
  // leftover "4\n" the increment prompt.
  MemoryConsole console("1\n" + first + "4\n");
  RunSetup run;
  DialogInput input(console.in());
  ask_generators(input, console.out(), run);
  ASSERT_EQ(run.generator_count, 2);
  EXPECT_EQ(std::string(run.generators[1].offset_init.data()), first);
  EXPECT_EQ(std::string(run.generators[1].increment_init.data()), "4\n");
}

// The notes tell a person at a terminal what became of an answer, and change nothing of what is
// read or printed: with notes and without, the same run and the same prompts.
TEST(RunDialog, NotesChangeNothingOfWhatIsReadOrPrinted) {
  // The sizes become 8 and 5, "1,2" is refused, and "c=1 c<9" is stored as generator 1's
  // increment. Then 500 is generator 2's offset, and the blank increment leaves that generator
  // out, so one generator remains.
  const std::string answers = "8,000\n5x\n1,2\nc=1 c<9\n500\n\n";
  MemoryConsole plain(answers);
  DialogInput plain_input(plain.in());
  const RunSetup without = run_dialog(plain_input, plain.out());

  MemoryConsole noted(answers);
  MemoryConsole err;
  Diagnostics notes(err.out(), true);
  DialogInput noted_input(noted.in());
  const RunSetup with = run_dialog(noted_input, noted.out(), &notes);
  EXPECT_EQ(noted.text(), plain.text());
  EXPECT_EQ(with.core_size, 8);
  EXPECT_EQ(with.target_size, without.target_size);
  ASSERT_EQ(with.generator_count, 1);
  EXPECT_EQ(without.generator_count, 1);
  EXPECT_EQ(texts_of(with.generators[0]), texts_of(without.generators[0]));
  const std::string said = err.text();
  for (const char* note :
       {"bombsight: core size read as 8: \",000\" after the number is ignored\n",
        "bombsight: no bomb can score on a core of 8 cells",
        "bombsight: target size read as 5: \"x\" after the number is ignored\n",
        "bombsight: generator #1's increment has two parts, \"1\" and \"2\", where a loop has "
        "three\n",
        "bombsight: generator #1's increment can never be evaluated:\n  c=1 c<9\n      ^ ",
        "bombsight: generator #2 is left out: an empty increment ends the list of generators\n"}) {
    // Looks for each note anywhere in the text, so neither their order nor other notes between
    // them matter.
    EXPECT_NE(said.find(note), std::string::npos) << note << " in\n" << said;
  }

  MemoryConsole piped(answers);
  MemoryConsole nothing;
  // With false the same answers must leave the diagnostics stream empty, although a Diagnostics is
  // passed in.
  Diagnostics no_notes(nothing.out(), false);
  DialogInput piped_input(piped.in());
  run_dialog(piped_input, piped.out(), &no_notes);
  EXPECT_EQ(nothing.text(), "");
}

}  // namespace
}  // namespace bombsight
