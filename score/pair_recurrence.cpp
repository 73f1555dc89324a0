/*
 * Sets one hashed bit per generator pair of each sampled candidate in that pair's bitmap, then
 * turns the share of bits still empty into an estimate of how often each distinct world is asked
 * for.
 */
#include "score/pair_recurrence.h"

#include <bit>
#include <cmath>

#include "score/core_math.h"

namespace bombsight {

PairRecurrence::PairRecurrence(std::int32_t core_size, int generators)
    : core_size_(core_size),
      generators_(static_cast<std::size_t>(generators)),
      seen_(generators_ * (generators_ - 1) / 2, std::vector<std::uint64_t>(bits / 64)) {}

bool PairRecurrence::add(std::span<const Pair> pairs) {
  if (candidates_ >= most_candidates) return false;
  // A candidate skipped here or below still answers true, as only a full sample ends the counting.
  if (pairs.size() != generators_) return true;
  for (const Pair& p : pairs) {
    if (p.increment == 0) return true;  // scored without a simulation
  }
  ++candidates_;
  std::size_t slot = 0;
  for (std::size_t i = 0; i + 1 < generators_; ++i) {
    const std::int64_t start = reduce_into_core(pairs[i].offset, core_size_);
    const std::int64_t step = reduce_into_core(pairs[i].increment, core_size_);
    for (std::size_t j = i + 1; j < generators_; ++j, ++slot) {
      std::int64_t distance = reduce_into_core(pairs[j].offset, core_size_) - start;
      // Measured forward around the circle: on 8000 cells, starts 7990 and 10 are 20 apart.
      if (distance < 0) distance += core_size_;
      std::uint64_t hash = 0x9e3779b97f4a7c15u;
      for (std::int64_t value :
           {step, distance, reduce_into_core(pairs[j].increment, core_size_)}) {
        hash = (hash ^ static_cast<std::uint64_t>(value)) * 0xff51afd7ed558ccdu;
        hash ^= hash >> 32;
      }
      const std::size_t bit = hash & (bits - 1);
      seen_[slot][bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  }
  return true;
}

double PairRecurrence::asks_per_world(std::size_t i, std::size_t j) const {
  if (candidates_ == 0 || j <= i || j >= generators_) return 0;
  // Slots are numbered pair by pair, (0, 1), (0, 2) .. (1, 2) ..
  const std::size_t slot = i * (2 * generators_ - i - 1) / 2 + (j - i - 1);
  std::size_t empty = 0;
  for (std::uint64_t word : seen_[slot]) empty += static_cast<std::size_t>(std::popcount(~word));
  // The logarithm below needs at least one empty bit.
  if (empty == 0) return 1;
  const double worlds =
      -static_cast<double>(bits) * std::log(static_cast<double>(empty) / static_cast<double>(bits));
  // The estimate can exceed the candidates: 32768 that each set a bit of their own leave 7/8
  // empty, which gives about 35,000 worlds, and the ratio 0.94 is raised to 1.
  return std::max(1.0, static_cast<double>(candidates_) / std::max(worlds, 1.0));
}

}  // namespace bombsight
