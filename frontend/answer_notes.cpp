/*
 * Builds the wording of the notes about typed answers and the loops made from them; it returns
 * strings and prints nothing. The public functions take a finished check, a reason or a
 * generator's texts and join a sentence from the small helpers above them. Typed text is shown in
 * two ways: by quoted() inside a sentence, and by shown_for_mark() on a line of its own above a
 * mark. No function keeps state, so they can be called in any order, but some depend on what they
 * are given: expression_note() needs a check with a faulty text, and expression_error_note() finds
 * its text by address.
 */
#include "frontend/answer_notes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "expr/expression_check.h"
#include "text/spaces.h"
#include "text/utf8.h"

namespace bombsight {
namespace {

// Ends its own line and starts with an indent, so it is appended only after a note's line end.
constexpr std::string_view loop_form =
    "  a loop is written init,condition,step, as c=1,c<8000,c=c+1\n";
// Indexed by a text's position in its loop, by check.faulty and by i % 3 below, so the order must
// stay that of the texts.
constexpr std::array<const char*, 3> part_names = {"init", "condition", "step"};

std::string_view without_line_end(std::string_view text) {
  // Without a line end find() gives npos, the largest size, and min() then keeps the whole text.
  return text.substr(0, std::min(text.find('\n'), text.size()));
}

// Takes an unsigned char because a negative plain char would print as more than two hex digits.
std::string escape(unsigned char byte) {
  if (byte == '\t') return "\\t";
  // An escape such as \x1b is four characters and a closing zero, so eight bytes hold it.
  std::array<char, 8> escaped;
  std::snprintf(escaped.data(), escaped.size(), "\\x%02x", byte);
  return escaped.data();
}

// The answer as the line under it marks it: each character one column, so that the mark stands
// under its place. Returns the column of `place`.
std::size_t shown_for_mark(std::string_view text, std::size_t place, std::string& shown) {
  std::size_t column = 0, mark = 0;
  // i and place count bytes while column counts characters: in "1+é" the last letter takes two
  // bytes but one column.
  for (std::size_t i = 0; i < text.size();) {
    if (i == place) mark = column;
    const Utf8Char c = decode_utf8(text.substr(i));
    const auto byte = static_cast<unsigned char>(text[i]);
    // Length 0 means no character could be decoded here; going on by a single byte lets the next
    // one be tried by itself.
    if (c.length == 0) {
      shown += '?';
      ++i;
    } else if (byte < 0x20 || byte == 0x7f) {
      shown += ' ';
      ++i;
    } else {
      shown.append(text.substr(i, c.length));
      i += c.length;
    }
    ++column;
  }
  // A place at the end is met by no turn of the loop, so the mark goes one column past the last
  // character: for "1+" and place 2, column 2.
  return place >= text.size() ? column : mark;
}

// "a tab", for the first byte of an answer that ends the list of generators.
std::string first_byte_words(std::string_view answer) {
  // An empty answer is treated as a zero byte and described as "a control character (\x00)". The
  // cast keeps bytes from 0x80 up from comparing as negative.
  const auto byte = static_cast<unsigned char>(answer.empty() ? '\0' : answer[0]);
  if (byte == '\t') return "a tab";
  if (byte >= 0x80) return "a character beyond ASCII";
  return "a control character (" + escape(byte) + ")";
}

char letter(int index) { return static_cast<char>('a' + index); }

// The lowest of the variables in `mask`, as a letter; none: '\0'.
char lowest_letter(std::uint32_t mask) { return mask == 0 ? '\0' : letter(std::countr_zero(mask)); }

// Where a fault stands in a text, as a line without a mark tells it.
std::string place_words(std::string_view text, std::size_t place) {
  // The line end goes first, so that place 2 in "1+\n" counts as the end and not as a quoted empty
  // rest.
  text = without_line_end(text);
  if (place >= text.size()) return "at its end";
  constexpr std::size_t longest = 16;
  const std::string_view rest = text.substr(place);
  if (rest.size() <= longest) return "at " + quoted(rest);
  // The dots are added before quoting, so they stand inside the quotes.
  return "at " + quoted(std::string(rest.substr(0, longest)) + "...");
}

// "with a = 5 and b = 0".
std::string values_words(const CompiledExpression::DivisionByZero& division) {
  std::string words;
  std::uint32_t left = division.read;
  // Takes the set bits from the lowest up, so variables come in alphabetical order. With read =
  // 0b11 the first turn adds ", with a = 3", the second " and b = 3"; with no bit set the result
  // is empty.
  while (left != 0) {
    const int index = std::countr_zero(left);
    // Clears the lowest set bit before the separator is chosen, since left == 0 then tells that
    // this variable is the last.
    left &= left - 1;
    words += words.empty() ? ", with " : left == 0 ? " and " : ", ";
    words += std::string(1, letter(index)) + " = " +
             std::to_string(division.values[static_cast<std::size_t>(index)]);
  }
  return words;
}

// The six texts of a generator, the offset's three first.
std::array<const ExpressionText*, 6> texts_of(const Generator& g) {
  // expression_error_note() relies on this order: an index of 3 or more means the increment, and
  // the index modulo 3 gives the part.
  return {&g.offset_init,    &g.offset_cond,    &g.offset_step,
          &g.increment_init, &g.increment_cond, &g.increment_step};
}

// A field that is one value and no loop has exactly "0" as condition and as step. The comparison
// is exact, so "0" followed by a line end does not match.
bool single_value(const ExpressionText& cond, const ExpressionText& step) {
  return std::strcmp(cond.data(), "0") == 0 && std::strcmp(step.data(), "0") == 0;
}

std::string loop_name(LoopPlace place) {
  // LoopPlace counts generators from 0, AnswerField from 1.
  return field_name({place.generator + 1, place.increment});
}

}  // namespace

std::string field_name(AnswerField field) {
  return "generator #" + std::to_string(field.generator) + "'s " +
         (field.increment ? "increment" : "offset");
}

std::string quoted(std::string_view text) {
  text = without_line_end(text);
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const Utf8Char c = decode_utf8(text.substr(i));
    if (c.length == 0 || byte < 0x20 || byte == 0x7f) {
      out += escape(byte);
      ++i;
    } else {
      out.append(text.substr(i, c.length));
      i += c.length;
    }
  }
  return out + "\"";
}

std::string size_read_note(std::string_view name, std::int32_t value, std::string_view ignored) {
  return "bombsight: " + std::string(name) + " read as " + std::to_string(value) + ": " +
         quoted(ignored) + " after the number is ignored\n";
}

std::string size_refused_note(std::string_view name, std::string_view answer,
                              std::string_view number, SizeAnswer::Refusal why) {
  std::string note = "bombsight: " + std::string(name) + " ";
  // Only none leaves the switch, to the last line, which says that the number is taken.
  switch (why) {
    case SizeAnswer::Refusal::none:
      break;
    case SizeAnswer::Refusal::not_a_number:
      return note + quoted(answer) + " is refused: a whole number above 0 is expected\n";
    case SizeAnswer::Refusal::too_small:
      return note + std::string(number) + " is refused: a size must be above 0\n";
    case SizeAnswer::Refusal::too_large:
      return note + std::string(number) + " is refused: the largest is 2147483647\n";
  }
  return note + std::string(number) + " is taken\n";
}

std::string small_core_note(std::int32_t core_size) {
  return "bombsight: no bomb can score on a core of " + std::to_string(core_size) +
         " cells: every bomb weighs 0 on a core under " + std::to_string(smallest_scoring_core) +
         " cells, so the ranking stays empty\n";
}

std::string shape_note(AnswerField field, const AnswerCheck& check, std::string_view answer) {
  const std::string what = "bombsight: " + field_name(field);
  // Beyond this case the answer is taken to have two parts, so the caller passes only checks with
  // 0 or 2 pieces.
  if (check.pieces == 0) {
    return what + " begins with " + quoted(answer.substr(0, 1)) +
           ": a value, or a loop's init, comes first\n";
  }
  return what + " has two parts, " + quoted(check.texts[0]) + " and " + quoted(check.texts[1]) +
         ", where a loop has three\n" + std::string(loop_form);
}

// check.faulty must not be negative: it indexes both the part names and the texts.
std::string expression_note(AnswerField field, const AnswerCheck& check, std::string_view answer) {
  std::string what = field_name(field);
  if (check.pieces == 3) {
    what = "the " + std::string(part_names[static_cast<std::size_t>(check.faulty)]) + " of " + what;
  }
  const std::string_view line = without_line_end(answer);
  std::string shown;
  const std::size_t column = shown_for_mark(line, check.place, shown);
  const std::string& text = check.texts[static_cast<std::size_t>(check.faulty)];
  // The answer and the mark line get the same indent of two, so the column found for the bare
  // answer holds for both.
  std::string note = "bombsight: " + what + " can never be evaluated:\n  " + shown + "\n  " +
                     std::string(column, ' ') + "^ " + fault_words(check.fault, text.c_str()) +
                     " here\n";
  // Blanks where the commas of a loop belong read as one expression with operators missing.
  const bool blanks_for_commas = check.pieces == 1 &&
                                 check.fault.reason == ExpressionFault::Reason::operator_expected &&
                                 check.place > 0 && is_space(line[check.place - 1]);
  // In "c=1 c<8000 c=c+1" the fault is at place 4 and the character before it is a blank, so the
  // loop form is shown although only one piece was found. The test for place > 0 keeps the index
  // from going below zero.
  if (check.pieces == 3 || blanks_for_commas) note += loop_form;
  return note;
}

// The generator is already counted from 1 here, and answer is read only for control_led.
std::string left_out_note(int generator, ListEnd why, std::string_view answer) {
  const std::string note = "bombsight: generator #" + std::to_string(generator) + " is left out: ";
  switch (why) {
    case ListEnd::empty:
      return note + "an empty increment ends the list of generators\n";
    case ListEnd::no_input:
      return note + "the input ends before its increment\n";
    case ListEnd::control_led:
      return note + "its increment begins with " + first_byte_words(answer) +
             ", which ends the list of generators as an empty answer does\n";
  }
  return note;
}

std::string list_ended_note(std::string_view answer) {
  return "bombsight: the list of generators ends here: an answer that begins with " +
         first_byte_words(answer) + " ends it, as an empty one does\n";
}

std::string endless_loop_note(LoopPlace place, const Generator& generator, std::int32_t value) {
  const ExpressionText& init = place.increment ? generator.increment_init : generator.offset_init;
  const ExpressionText& step = place.increment ? generator.increment_step : generator.offset_step;
  std::string note = "bombsight: " + loop_name(place) + " never ends: it tries " +
                     std::to_string(value) + " again and again, as its step " + quoted(step.data());
  const char variable = lowest_letter(variables_used(init.data()).assigned);
  // A rewrite is offered only if the step assigns nothing and the init names a variable to step. A
  // step such as c=c+(c<5) does assign, yet can still leave c at 5.
  if (variables_used(step.data()).assigned != 0 || variable == '\0') {
    return note + " leaves every variable as it was\n";
  }
  // The step may carry a line end and leading blanks; both go, so that "c+1\n" becomes "c=c+1"
  // within one line.
  std::string stepped = std::string(without_line_end(step.data()));
  while (!stepped.empty() && is_space(stepped.front())) stepped.erase(0, 1);
  return note + " assigns no variable; to step " + variable + ", write " + variable + "=" +
         stepped + "\n";
}

std::string one_value_note(LoopPlace place, const Generator& generator, std::int32_t value) {
  const ExpressionText& cond = place.increment ? generator.increment_cond : generator.offset_cond;
  return "bombsight: " + loop_name(place) + " tries " + std::to_string(value) +
         " alone: its condition " + quoted(cond.data()) +
         " does not hold after the first step, and a loop goes on only while it holds\n";
}

std::string expression_error_note(const RunSetup& run, const ExpressionText& failed,
                                  const CompiledExpression::DivisionByZero* division) {
  // Kept when the failed text is none of the run's own.
  std::string what = "an expression " + quoted(failed.data());
  for (int g = 0; g < run.generator_count; ++g) {
    const Generator& generator = run.generators[g];
    const std::array<const ExpressionText*, 6> texts = texts_of(generator);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Compares addresses, not contents, because two generators may hold the same text; a copy of
      // a run's text would not be found.
      if (texts[i] != &failed) continue;
      const bool increment = i >= 3;
      const AnswerField field = {g + 1, increment};
      const bool single = increment
                              ? single_value(generator.increment_cond, generator.increment_step)
                              : single_value(generator.offset_cond, generator.offset_step);
      // For example, index 4 is the condition of the increment, while a single value is named by
      // its field alone.
      what = single ? field_name(field) + " " + quoted(failed.data())
                    : "the " + std::string(part_names[i % 3]) + " " + quoted(failed.data()) +
                          " of " + field_name(field);
    }
  }
  // The text is checked again to tell the two errors apart: a syntax error is reported first, and
  // anything else is taken as a division by zero.
  const ExpressionFault fault = check_expression(failed.data());
  if (fault.syntax_error()) {
    return "bombsight: " + what + ": syntax error " + place_words(failed.data(), fault.place) +
           ": " + fault_words(fault, failed.data()) + "\n";
  }
  std::string note = "bombsight: " + what + ": division by zero";
  if (division == nullptr) return note + "\n";
  // values_words() brings its own comma, or nothing when no variable was read.
  return note + " " + place_words(failed.data(), division->place) + values_words(*division) + "\n";
}

}  // namespace bombsight
