#pragma once

#include <array>
#include <cstddef>

#include "search/generator.h"

namespace bombsight {

// Splits a generator answer at commas and semicolons into at most three texts, stored exactly as
// typed (blanks and the final line feed included), and returns how many it found. An answer that
// starts with a separator yields none; a run of separators counts as one; separators at the end
// add no text; whatever follows the third text is ignored. With `starts`, the offset in the answer
// at which each text found begins.
int split_answer(const char* answer, const std::array<ExpressionText*, 3>& texts,
                 std::array<std::size_t, 3>* starts = nullptr);

}  // namespace bombsight
