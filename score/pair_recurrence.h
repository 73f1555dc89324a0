#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "score/candidate.h"

namespace bombsight {

// How often the candidates of a search meet each pair of generators' world: the search runs its
// loops over its first candidates before it scores them, and hands each to add(). A world serves
// every candidate whose pair of generators i < j has the same two steps and the same distance
// between their starts, so the asks per world of the slot (i, j) are the candidates seen over
// the distinct worlds among them, whose number is estimated from a bitmap of their hashes
// (linear counting): a few bits a candidate, a fixed memory whatever the search.
class PairRecurrence {
 public:
  // Samples stop after this many candidates.
  static constexpr std::int64_t most_candidates = std::int64_t{1} << 15;

  PairRecurrence(std::int32_t core_size, int generators);

  // Counts a candidate's pairs; false once enough candidates were counted.
  bool add(std::span<const Pair> pairs);
  // The asks each world of slot (i, j) met among the candidates counted, or 0 if none was.
  double asks_per_world(std::size_t i, std::size_t j) const;
  std::int64_t candidates() const { return candidates_; }

 private:
  static constexpr std::size_t bits = std::size_t{1} << 18;

  std::int64_t core_size_;
  std::size_t generators_;
  std::int64_t candidates_ = 0;
  // For each slot, in the order of the pairs, a bitmap of the worlds' hashes.
  std::vector<std::vector<std::uint64_t>> seen_;
};

}  // namespace bombsight
