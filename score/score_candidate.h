#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "score/candidate.h"
#include "score/score.h"

namespace bombsight {

// States of a core cell during one simulation; a cell only ever moves forward through them.
inline constexpr std::uint8_t cell_empty = 0;
inline constexpr std::uint8_t cell_pending = 1;  // held by a generator when the volley began
inline constexpr std::uint8_t cell_bombed = 2;

struct Simulation {
  Score score = 0;
  std::int64_t moves = 0;  // moves made by all generators together when the simulation ended
};

// Simulates the bombing pattern of `pairs` (one per generator, in generator order) on `core`, which
// has one byte per cell (core.size() == core_size), and returns its score and move count. This is
// the straightforward simulation, cell by cell, that every faster scorer must agree with.
Simulation simulate_candidate(std::int32_t core_size, std::int32_t target_size,
                              std::span<const Pair> pairs, std::span<std::uint8_t> core);

// A bomb that falls on a cell no bomb has hit yet, and so is scored.
struct ScoredBomb {
  std::int32_t cell = 0;
  std::int64_t move = 0;  // moves made by all generators together before it
  std::int32_t gap = 0;

  friend bool operator==(const ScoredBomb&, const ScoredBomb&) = default;
};

// The same simulation, telling `watch` of every bomb it scores, in the order they fall: the
// yardstick for any other account of where and when a pattern's bombs fall.
Simulation simulate_candidate(std::int32_t core_size, std::int32_t target_size,
                              std::span<const Pair> pairs, std::span<std::uint8_t> core,
                              const std::function<void(const ScoredBomb&)>& watch);

inline Score score_candidate(std::int32_t core_size, std::int32_t target_size,
                             std::span<const Pair> pairs, std::span<std::uint8_t> core) {
  return simulate_candidate(core_size, target_size, pairs, core).score;
}

}  // namespace bombsight
