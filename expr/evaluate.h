#pragma once

#include <array>
#include <cstdint>

namespace bombsight {

// Results of evaluate().
inline constexpr int eval_ok = 0;
inline constexpr int eval_syntax_error = -1;
inline constexpr int eval_division_by_zero = -2;

// The variables A to Z ("a" and "A" name the same one). All texts of a search read and assign the
// same 26 values, which the search keeps: every search starts with all of them 0.
using Variables = std::array<std::int32_t, 26>;

// Evaluates the NUL-terminated expression `text` on `variables` into `destination` and returns
// eval_ok, eval_syntax_error or eval_division_by_zero. The destination is always written but means
// something only with eval_ok; assignments stay in `variables` whatever the status. Reads no byte
// past the terminating NUL, and touches nothing but `variables` and `destination`.
int evaluate(const char* text, std::int32_t& destination, Variables& variables);

}  // namespace bombsight
