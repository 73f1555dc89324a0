#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bombsight {

// What keeps a text from ever being evaluated, and where: what the player who typed it is told at
// once, long before a search would first evaluate it, and what the page can show beside a field.
struct ExpressionFault {
  enum class Reason : std::uint8_t {
    none,               // nothing: the text evaluates, unless it divides by a value that is 0
    operand_expected,   // no number, letter or "(" where one must stand: "1+", "()", "a=", ""
    operator_expected,  // something else where an operator or the end must stand: "3 3", "2a"
    closing_expected,   // a "(" whose ")" does not come: "(3"
    unmatched_closing,  // a ")" that no "(" opened: "3)"
    division_by_zero,   // "/" or "%" by a right side that is 0 whatever the variables: "1/0"
  };
  Reason reason = Reason::none;
  // Where in the text: the offset of the character at fault, or the text's length at its end.
  std::size_t place = 0;

  bool syntax_error() const { return reason != Reason::none && reason != Reason::division_by_zero; }
};

// The first fault of `text` that makes every evaluation of it fail, from any variables: the
// leftmost syntax error, else the leftmost division by a constant 0. Reason::none when there is
// none, and then evaluate() never reports a syntax error for it.
ExpressionFault check_expression(const char* text);

// Which variables `text` assigns (bit i for variable i, A being 0) and which it reads, wherever
// in it and whatever its faults.
struct VariablesUsed {
  std::uint32_t assigned = 0;
  std::uint32_t read = 0;
};
VariablesUsed variables_used(const char* text);

// What is wrong at the fault's place, in a few words for a player: "a number, a letter or \"(\"
// is expected", "division by zero". `text` is the one checked: an operator written wrong, as "&"
// for "&&", gets its right spelling.
std::string fault_words(const ExpressionFault& fault, const char* text);

}  // namespace bombsight
