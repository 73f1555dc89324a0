#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "score/score.h"
#include "score/score_limit.h"

namespace bombsight {

// A candidate of two or more generators that all move by the same step, in the terms its simulation
// needs. Every generator is back on its start after `period` moves.
struct SameStepCandidate {
  std::int64_t core_size = 0;
  std::int64_t gap_limit = 0;            // target_size + 1, but never more than core_size - 1
  std::span<const std::int64_t> starts;  // each generator's first cell, 0 .. core_size - 1
  std::int64_t step = 0;                 // 0 .. core_size - 1
  std::int64_t period = 0;
};

// Scores such a candidate exactly like the cell-by-cell simulation, without a core: every bomb's
// nearest touched cells follow from running minima of a few arithmetic sequences. With `bounded`
// (the bound's sums fit in 64 bits) it may give up, returning nothing, once the score provably
// cannot exceed limit.threshold; it also gives up when the limit is cancelled. `moves` tells how
// many moves it went through.
std::optional<Score> score_same_steps(const SameStepCandidate& candidate, const ScoreLimit& limit,
                                      bool bounded, std::int64_t& moves);

}  // namespace bombsight
