#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "score/score_candidate.h"

namespace bombsight {

// The longest stretch of cells that no bomb has hit, counted around the core, after each of
// `bombs` (each on a cell of its own): element k holds it after bombs[0] .. bombs[k].
std::vector<std::int32_t> longest_empty_stretches(std::int32_t core_size,
                                                  std::span<const ScoredBomb> bombs);

}  // namespace bombsight
