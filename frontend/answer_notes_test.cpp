/*
 * Compares the notes with exact wording, first for quoting and the mark under an answer, then for
 * endless loops and failed expressions. The mark tests run real answers through check_answer(),
 * while the later ones fill generators and a division record by hand, so no search has to run.
 */
#include "frontend/answer_notes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/answer_check.h"

namespace bombsight {
namespace {

TEST(AnswerNotes, QuoteNothingThatMovesTheCursor) {
  EXPECT_EQ(quoted("c=c+1\n"), "\"c=c+1\"");
  EXPECT_EQ(quoted("a\tb"), "\"a\\tb\"");
  // The compiler ends the hex escape at "[", which is no hex digit, so the input holds one escape
  // byte and then plain text.
  EXPECT_EQ(quoted("\x1b[31m"), "\"\\x1b[31m\"");
  // The first two bytes form one letter and pass unchanged; the lone \xe9 starts a sequence that
  // never continues, so it is escaped.
  EXPECT_EQ(quoted("\xc3\xa9t\xe9"), "\"\xc3\xa9t\\xe9\"");
}

// The mark stands under its character however the answer is written: a letter beyond ASCII
// shows as typed, a tab as a blank, a byte that is no UTF-8 as "?".
TEST(AnswerNotes, MarkTheirPlaceUnderTheAnswer) {
  struct Case {
    const char* answer;
    // Covers the end of one line and the start of the next, so it checks the mark's column: two
    // blanks of indent plus the column itself.
    const char* lines;
  } cases[] = {
      {"1+\xc3\xa9\n", "  1+\xc3\xa9\n    ^ "},
      {"1\xe9\n", "  1?\n   ^ "},
      {"1\t3\n", "  1 3\n    ^ "},
      {"1+\n", "  1+\n    ^ "},
  };
  for (const Case& c : cases) {
    const std::string note = expression_note({1, true}, check_answer(c.answer), c.answer);
    // Searches for a part, so that the words after the mark can change without breaking this test.
    EXPECT_NE(note.find(c.lines), std::string::npos) << note;
  }
}

// The offset is the single value 0, and only the increment varies. strcpy() checks no length, so
// each text must fit its ExpressionText.
Generator generator_of(const char* init, const char* cond, const char* step) {
  Generator g;
  std::strcpy(g.offset_init.data(), "0");
  std::strcpy(g.offset_cond.data(), "0");
  std::strcpy(g.offset_step.data(), "0");
  std::strcpy(g.increment_init.data(), init);
  std::strcpy(g.increment_cond.data(), cond);
  std::strcpy(g.increment_step.data(), step);
  return g;
}

TEST(AnswerNotes, SayWhyALoopNeverEnds) {
  EXPECT_EQ(endless_loop_note({0, true}, generator_of("c=1", "c<8000", "c+1\n"), 2),
            "bombsight: generator #1's increment never ends: it tries 2 again and again, as its "
            "step \"c+1\" assigns no variable; to step c, write c=c+1\n");
  // With c at 5, c<5 is 0 and the step assigns 5 again. As it does assign, no rewrite is
  // suggested.
  EXPECT_EQ(endless_loop_note({0, true}, generator_of("c=1", "c<8000", "c=c+(c<5)\n"), 5),
            "bombsight: generator #1's increment never ends: it tries 5 again and again, as its "
            "step \"c=c+(c<5)\" leaves every variable as it was\n");
}

TEST(AnswerNotes, NameTheTextThatFailedWhereAndWhy) {
  RunSetup run;
  run.generator_count = 1;
  run.generators[0] = generator_of("a=0", "7/(a-b)>0 && 123456789012345", "a=a+1\n");
  CompiledExpression::DivisionByZero division;
  // Place 1 is the slash, and the rest from there is longer than 16 characters, so it is cut after
  // "1234".
  division.place = 1;
  division.read = 0b11;
  division.values[0] = 3;
  division.values[1] = 3;
  EXPECT_EQ(expression_error_note(run, run.generators[0].increment_cond, &division),
            "bombsight: the condition \"7/(a-b)>0 && 123456789012345\" of generator #1's "
            "increment: division by zero at \"/(a-b)>0 && 1234...\", with a = 3 and b = 3\n");
  // Lies outside the run, so the note can name no generator; its syntax error is found without a
  // division record.
  ExpressionText stray{};
  std::strcpy(stray.data(), "1+");
  EXPECT_EQ(expression_error_note(run, stray, nullptr),
            "bombsight: an expression \"1+\": syntax error at its end: a number, a letter or "
            "\"(\" is expected\n");
}

}  // namespace
}  // namespace bombsight
