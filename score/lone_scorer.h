#pragma once

#include <cstdint>

#include "score/score.h"

namespace bombsight {

// The exact score of a lone generator moving by `step` (1 .. core_size - 1, or 0 for a step that
// is a multiple of the core) on a core of `core_size` cells, with gaps up to `gap_limit` (at most
// core_size - 1). Its start makes no difference.
Score score_lone(std::int64_t core_size, std::int64_t gap_limit, std::int64_t step);

}  // namespace bombsight
