/*
 * Checks how the page's form and the console's dialog turn into each other. `read_form` must
 * refuse, cut short or accept a form as the console would, `form_of_dialog` must recover the form
 * behind a dialog, and `form_of_lines` must fill one from bare lines. Expected forms come from
 * `form()`. Where two dialogs have to mean the same, both go through `run_dialog` and the
 * resulting runs are compared, not the texts of the dialogs.
 */
#include "web/page_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/dialog.h"
#include "web/memory_file.h"

namespace bombsight {
namespace {

using Field = FieldRefusal::Field;
using Why = FieldRefusal::Why;

// `bombers` lists the texts in the order the dialog asks for them: the first increment, then an
// offset and an increment for each further bomber. {"7", "3", "9"} gives increments[0] = "7",
// offsets[1] = "3" and increments[1] = "9". offsets[0] is never set, as the first bomber has no
// offset.
PageForm form(std::string core, std::string target, std::vector<std::string> bombers) {
  PageForm form{std::move(core), std::move(target), {}, {}};
  for (std::size_t i = 0; i < bombers.size(); ++i) {
    (i % 2 == 0 ? form.increments : form.offsets)[(i + 1) / 2] = bombers[i];
  }
  return form;
}

// What the console's dialog reads from `dialog`: its answers and the run they give.
struct Dialog {
  std::vector<std::string> answers;
  RunSetup run;
};
Dialog read_dialog(const std::string& dialog) {
  MemoryFile in(dialog);
  DialogInput input(in.get());
  Dialog read;
  // The run has to come before `answers()`, since it is what takes the lines from the input.
  read.run = run_dialog(input, nullptr);
  read.answers = input.answers();
  return read;
}

// Flattens a run to six texts for each bomber, so that two runs compare with one EXPECT_EQ. Slots
// from `generator_count` on are left out, and each text ends at its first null character.
std::vector<std::string> texts_of(const RunSetup& run) {
  std::vector<std::string> texts;
  for (int g = 0; g < run.generator_count; ++g) {
    const Generator& generator = run.generators[static_cast<std::size_t>(g)];
    for (const ExpressionText* text :
         {&generator.offset_init, &generator.offset_cond, &generator.offset_step,
          &generator.increment_init, &generator.increment_cond, &generator.increment_step}) {
      texts.emplace_back(text->data());
    }
  }
  return texts;
}

TEST(ReadForm, RefusesWhatTheConsoleAsksAgainFor) {
  struct Case {
    PageForm form;
    Field field;
    // Counts from 1; 0 goes with the two sizes, which belong to no bomber.
    int bomber;
    Why why;
    // What the console would print on asking again; empty for a text that is too long.
    std::string console;
  } cases[] = {
      {form("abc", "", {"7"}), Field::core_size, 0, Why::not_a_number, "Core size: [8000] "},
      {form("0", "", {"7"}), Field::core_size, 0, Why::too_small, "Core size: [8000] "},
      {form("-5", "", {"7"}), Field::core_size, 0, Why::too_small, "Core size: [8000] "},
      {form("99999999999", "", {"7"}), Field::core_size, 0, Why::too_large, "Core size: [8000] "},
      {form("", "x", {"7"}), Field::target_size, 0, Why::not_a_number, "Target size: [100] "},
      {form("", "", {"1,2"}), Field::increment, 1, Why::two_texts, std::string(bad_format_text)},
      {form("", "", {",5"}), Field::increment, 1, Why::no_text, std::string(bad_format_text)},
      {form("", "", {"1", "1,,2", "3"}), Field::offset, 2, Why::two_texts,
       std::string(bad_format_text)},
      // The offset is checked first: a bad increment beside it goes unsaid.
      {form("", "", {"1", ",1", "3,4"}), Field::offset, 2, Why::no_text,
       std::string(bad_format_text)},
      {form("", "", {"1", "2", "3,4"}), Field::increment, 2, Why::two_texts,
       std::string(bad_format_text)},
      {form(std::string(128, '1'), "", {"7"}), Field::core_size, 0, Why::too_long, ""},
      {form("", "", {"1", std::string(128, '2'), "3"}), Field::offset, 2, Why::too_long, ""},
  };
  for (const Case& c : cases) {
    const FormReading reading = read_form(c.form);
    // Exactly one refusal is expected, even where two fields are bad, and `front()` below needs it
    // to exist.
    ASSERT_EQ(reading.refusals.size(), 1u) << reading.dialog;
    const FieldRefusal& refusal = reading.refusals.front();
    EXPECT_EQ(refusal.field, c.field) << reading.dialog;
    EXPECT_EQ(refusal.bomber, c.bomber) << reading.dialog;
    EXPECT_EQ(refusal.why, c.why) << reading.dialog;
    EXPECT_EQ(refusal.console, c.console) << reading.dialog;
  }
  // Loose texts that must pass: blanks around a number, a sign, letters after digits, and either
  // commas or semicolons between the three parts.
  for (const PageForm& fine :
       {form("", "", {"7"}), form(" 12abc", "+3", {"a=1,a<4,a=a+1", "b;b<3;b=b+2", " 5 "})}) {
    EXPECT_TRUE(read_form(fine).refusals.empty()) << read_form(fine).dialog;
  }
}

TEST(ReadForm, EndsTheBombersWhereTheConsoleDoes) {
  struct Case {
    const char* name;
    PageForm form;
    std::string dialog;
    int bombers;
    // The bombers left out, from `first` to `last`, and whether the text that ended the list was
    // an offset and was empty. With {"3044", "4000", "", "", "9"} bomber 2 lacks its increment and
    // the "9" belongs to bomber 3, so the gap is 2 to 3, and the offset "4000" is dropped from the
    // dialog too.
    std::optional<FormReading::Gap> gap;
  } cases[] = {
      {"nothing", form("", "", {}), "\n\n\n", 0, std::nullopt},
      {"one", form("4000", "", {"7"}), "4000\n\n7\n\n", 1, std::nullopt},
      {"an empty offset", form("", "", {"3044", "", "7"}), "\n\n3044\n\n", 1,
       FormReading::Gap{2, 2, true, true}},
      {"a gap of two", form("", "", {"3044", "4000", "", "", "9"}), "\n\n3044\n\n", 1,
       FormReading::Gap{2, 3, false, true}},
      {"a tab", form("", "", {"\t3"}), "\n\n\n", 0, FormReading::Gap{1, 1, false, false}},
      {"beyond ASCII", form("", "", {"1", "\xc3\xa9", "2"}), "\n\n1\n\n", 1,
       FormReading::Gap{2, 2, true, false}},
  };
  for (const Case& c : cases) {
    const FormReading reading = read_form(c.form);
    EXPECT_EQ(reading.dialog, c.dialog) << c.name;
    EXPECT_EQ(reading.bombers, c.bombers) << c.name;
    // Must stop the test on a mismatch, or `reading.gap` could be dereferenced while empty.
    ASSERT_EQ(reading.gap.has_value(), c.gap.has_value()) << c.name;
    if (c.gap) {
      EXPECT_EQ(reading.gap->first, c.gap->first) << c.name;
      EXPECT_EQ(reading.gap->last, c.gap->last) << c.name;
      EXPECT_EQ(reading.gap->offset, c.gap->offset) << c.name;
      EXPECT_EQ(reading.gap->empty, c.gap->empty) << c.name;
    }
  }
  std::vector<std::string> ten;
  // 19 texts fill ten bombers: ten increments and nine offsets.
  for (int n = 0; n < 19; ++n) ten.push_back(std::to_string(n + 1));
  const FormReading full = read_form(form("", "", ten));
  EXPECT_EQ(full.bombers, 10);
  // With all ten bombers given, no empty line is needed to end the list.
  EXPECT_FALSE(full.dialog.ends_with("\n\n"));
}

// A link's dialog fills the form with what the console's answers hold, and the form's dialog gives
// the console the same answers again: a line longer than a read takes is two answers in both.
TEST(FormOfDialog, HoldsTheConsolesAnswers) {
  // "3044" and 123 blanks make 127 characters, the most one read takes. A newline counts towards
  // that: 126 digits and their newline fit in one read, while after 127 digits the newline is left
  // over and reads as an empty answer.
  const std::string blanks(123, ' ');
  const std::string cases[] = {
      "\n\na=1,a<1000,a=a+1\nb=200,b<8000,b=b+400\na\n\n",
      "abc\n4000\n\n7\n3\n9\n\n",               // a size asked again
      "\n\n1,2\n3\n4\n5\n\n",                   // a bomber asked again
      "\n\n3044" + blanks + "+0\n5\n\n",        // 127 characters, then the next answer
      "\n\n" + std::string(127, '7') + "\n\n",  // 127 characters, then an empty line
      "\n\n" + std::string(126, '7') + "\n4\n5\n\n",
  };
  for (const std::string& dialog : cases) {
    const PageForm filled = form_of_dialog(dialog);
    const Dialog original = read_dialog(dialog);
    const Dialog again = read_dialog(read_form(filled).dialog);
    EXPECT_EQ(texts_of(again.run), texts_of(original.run)) << dialog;
    EXPECT_EQ(again.run.core_size, original.run.core_size) << dialog;
    EXPECT_EQ(again.run.target_size, original.run.target_size) << dialog;
  }
  const PageForm long_line = form_of_dialog("\n\n3044" + blanks + "+0\n5\n\n");
  // The blanks stay in the field, because without them "+0" would no longer be split off as the
  // next answer.
  EXPECT_EQ(long_line.increments[0], "3044" + blanks);
  EXPECT_EQ(long_line.offsets[1], "+0");
  EXPECT_EQ(long_line.increments[1], "5");
  // Only the accepted answer reaches the form: "abc" is gone and "4000" is the core size.
  EXPECT_EQ(form_of_dialog("abc\n4000\n\n7\n3\n9\n\n"), form("4000", "", {"7", "3", "9"}));
}

TEST(FormOfLines, TakesTheFieldsInOrder) {
  // Each bomber takes two lines, offset before increment, even the first, whose offset line is
  // skipped. The sizes and bombers 1 and 2 use six lines, and the loop adds two empty ones for
  // each of bombers 3 to 10.
  std::string lines = "4000\n\nignored\n7\n3\n9\n";
  for (int n = 3; n <= 10; ++n) lines += "\n\n";
  EXPECT_EQ(form_of_lines(lines), form("4000", "", {"7", "3", "9"}));
  EXPECT_EQ(form_of_lines(""), form("", "", {}));
}

}  // namespace
}  // namespace bombsight
