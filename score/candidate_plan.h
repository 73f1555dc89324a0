#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "score/candidate.h"

namespace bombsight {

// A candidate reduced to what its simulation needs: every generator's first cell and step inside
// the core, and when the simulation ends.
struct CandidatePlan {
  std::array<std::int64_t, max_generators> start{};
  std::array<std::int64_t, max_generators> step{};
  std::int64_t generators = 0;
  std::int64_t volleys = 0;    // the volley in which the first generator gets back to its start
  std::int64_t last_turn = 0;  // that generator
  std::int64_t total_moves = 0;

  std::span<const std::int64_t> starts() const {
    return std::span(start).first(static_cast<std::size_t>(generators));
  }
  std::span<const std::int64_t> steps() const {
    return std::span(step).first(static_cast<std::size_t>(generators));
  }
};

// The plan of a candidate with at least one generator, or nothing if an increment is 0 (such a
// candidate scores 0 without a simulation).
std::optional<CandidatePlan> plan_candidate(std::span<const Pair> pairs, std::int64_t core_size);

}  // namespace bombsight
