#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "score/candidate.h"
#include "score/score_candidate.h"

namespace bombsight {

// Where and when one candidate's bombs fall, as far as they were followed.
struct BombTrace {
  std::vector<ScoredBomb> bombs;  // every bomb that hit a fresh cell, in the order they fell
  std::int64_t moves = 0;         // moves made when the pattern ended, or the limit
  bool complete = false;          // whether the pattern ended within the limit
};

// Follows the bombing pattern of `pairs` exactly as the cell-by-cell model scores it, for at most
// `move_limit` moves. Its memory and time grow with the moves followed, not with the core: any
// core size can be traced this way.
BombTrace trace_bombs(std::int32_t core_size, std::int32_t target_size, std::span<const Pair> pairs,
                      std::int64_t move_limit);

// The moves a pattern makes in all before it ends, as the model counts them, without simulating
// it: bomber g is back on its start after core_size / gcd(step, core_size) moves of its own, and
// the first one back ends the pattern. 0 for a pattern with a step of 0, which makes no move.
std::int64_t pattern_length(std::int32_t core_size, std::span<const Pair> pairs);

}  // namespace bombsight
