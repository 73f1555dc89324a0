#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "expr/expression_check.h"

namespace bombsight {

// An answer to an offset or increment prompt checked as it is read, long before the search
// evaluates it: its shape, and the first of its expressions that can never be evaluated, placed
// in the answer as typed. The dialog says what it finds on a terminal; the page can show it beside
// the answer's field.
struct AnswerCheck {
  // The texts that the dialog stores, as split_answer() finds them (1 or 3 make a good shape),
  // each without its line end.
  int pieces = 0;
  std::array<std::string, 3> texts;

  // The first text that can never be evaluated, its fault, and the fault's place in the whole
  // answer (never past its visible end). `faulty` is -1 when there is none; with one text it is
  // the single value, with three 0 for the init, 1 the condition, 2 the step.
  int faulty = -1;
  ExpressionFault fault;
  std::size_t place = 0;

  bool good_shape() const { return pieces == 1 || pieces == 3; }
};

AnswerCheck check_answer(const char* answer);

}  // namespace bombsight
