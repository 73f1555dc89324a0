#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "search/generator.h"

namespace bombsight {

// Remembers recent results by what decides a score: each generator's offset and increment
// reduced into the core. Mirroring the core (cell x to -x) turns a candidate into the one with
// all offsets and increments negated and changes neither gaps nor weights, so both share an
// entry; a sweep over all steps meets most scores twice. The memory is fixed: a newer result
// takes the place of an older one with the same hash.
class ScoreMemo {
 public:
  ScoreMemo(std::int32_t core_size, int generator_count);

  // A result: the exact score, or nothing for a candidate cut because it could not beat the
  // results table at the time; a later candidate with the same result cannot beat it either.
  using Result = std::optional<std::int32_t>;

  // Looks up the remembered result of `pairs` (no increment of which is 0) into `result`.
  bool find(std::span<const Pair> pairs, Result& result);
  void remember(std::span<const Pair> pairs, Result result);

 private:
  // Fills key_ with the candidate's canonical key and returns its slot.
  std::size_t locate(std::span<const Pair> pairs);

  std::int32_t core_size_;
  std::size_t key_size_;
  std::size_t mask_;
  std::vector<std::int32_t> keys_;
  std::vector<std::int32_t> scores_;
  std::vector<std::uint8_t> states_;
  std::vector<std::int32_t> key_;
};

}  // namespace bombsight
