#pragma once

#include <array>

#include "search/generator.h"

namespace bombsight {

// Splits a generator answer at commas and semicolons into at most three texts, stored exactly as
// typed (blanks and the final line feed included), and returns how many it found. An answer that
// starts with a separator yields none; a run of separators counts as one; separators at the end
// add no text; whatever follows the third text is ignored.
int split_answer(const char* answer, const std::array<ExpressionText*, 3>& texts);

}  // namespace bombsight
