#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "expr/compiled_expression.h"
#include "frontend/answer_check.h"
#include "frontend/dialog.h"
#include "search/generator.h"
#include "search/loop_watch.h"

// What a player at a terminal is told of the answers and of the loops they make: each note is
// whole lines, the first begun by "bombsight: ", in the dialog's own words (generator, offset,
// increment, and a loop's init, condition and step).
namespace bombsight {

// A field of the dialog: generator `generator`'s offset or increment, counted from 1 as the
// prompts count.
struct AnswerField {
  int generator = 1;
  bool increment = true;
};

// "generator #2's offset".
std::string field_name(AnswerField field);

// `text` in double quotes as a note shows it: without its line end, each control character and
// each byte that is no UTF-8 written as an escape ("\t", "\x1b"), so that it cannot move the
// terminal's cursor.
std::string quoted(std::string_view text);

// A size answer ("core size", "target size"): read with text after its number, or refused.
std::string size_read_note(std::string_view name, std::int32_t value, std::string_view ignored);
// `answer` is what was typed, leading blanks gone; `number` its sign and digits, if it has any.
std::string size_refused_note(std::string_view name, std::string_view answer,
                              std::string_view number, SizeAnswer::Refusal why);
// A core on which every bomb weighs 0.
std::string small_core_note(std::int32_t core_size);
// The cores below this many cells give no bomb any weight.
inline constexpr std::int32_t smallest_scoring_core = 256;

// An answer of the wrong shape, said after "Bad format": why.
std::string shape_note(AnswerField field, const AnswerCheck& check, std::string_view answer);
// An answer with a text that can never be evaluated: the answer with a mark under the place and
// what was expected there.
std::string expression_note(AnswerField field, const AnswerCheck& check, std::string_view answer);

// Why the list of generators ended at an answer that is not simply empty.
enum class ListEnd { empty, no_input, control_led };
// Generator `generator`'s offset was given, but its increment ended the list.
std::string left_out_note(int generator, ListEnd why, std::string_view answer);
// An answer that begins with a control character or a byte of 128 or more ended the list.
std::string list_ended_note(std::string_view answer);

// What the loops were seen to do, with the texts of the generator the loop is of.
std::string endless_loop_note(LoopPlace place, const Generator& generator, std::int32_t value);
std::string one_value_note(LoopPlace place, const Generator& generator, std::int32_t value);

// The line after "Expression error": which generator, field and text, where and why. `failed`
// is one of the texts of `run`; `division`, where it divided by zero, if it did.
std::string expression_error_note(const RunSetup& run, const ExpressionText& failed,
                                  const CompiledExpression::DivisionByZero* division);

}  // namespace bombsight
