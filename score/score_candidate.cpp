#include "score/score_candidate.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

// This is the reference scorer: it walks the core cell by cell exactly as the bombing happens, and
// it is kept, unoptimised, as the model that faster scorers are tested against. Keep it plain.

namespace bombsight {
namespace {

// Brings any exact value onto its cell, 0 .. core_size - 1, negative values included. Working in 64
// bits lets a move add any 32-bit increment to a position without overflow or correction loops.
std::int32_t reduce_into_core(std::int64_t value, std::int32_t core_size) {
  std::int64_t cell = value % core_size;
  if (cell < 0) {
    cell += core_size;
  }
  return static_cast<std::int32_t>(cell);
}

std::int32_t cell_before(std::int32_t cell, std::int32_t core_size) {
  return cell == 0 ? core_size - 1 : cell - 1;
}

std::int32_t cell_after(std::int32_t cell, std::int32_t core_size) {
  return cell == core_size - 1 ? 0 : cell + 1;
}

// The smaller of the two runs of empty cells on either side of `cell`, counted around the core and
// limited to target_size + 1 (the scan goes on while the gap is at most target_size).
std::int32_t measure_gap(std::span<const std::uint8_t> core, std::int32_t cell,
                         std::int32_t core_size, std::int32_t target_size) {
  std::int32_t left = cell_before(cell, core_size);
  std::int32_t right = cell_after(cell, core_size);
  std::int32_t gap = 0;
  while (core[static_cast<std::size_t>(left)] == cell_empty &&
         core[static_cast<std::size_t>(right)] == cell_empty && gap <= target_size) {
    left = cell_before(left, core_size);
    right = cell_after(right, core_size);
    ++gap;
  }
  return gap;
}

// Early bombs weigh more. The shift of a negative difference rounds toward minus infinity:
// -1 .. -256 weigh -1, not 0.
Score bomb_weight(std::int32_t core_size, std::int64_t moves) { return (core_size - moves) >> 8; }

// The simulation itself; `watch` hears of every bomb that is scored.
template <typename Watch>
Simulation simulate(std::int32_t core_size, std::int32_t target_size, std::span<const Pair> pairs,
                    std::span<std::uint8_t> core, const Watch& watch) {
  assert(core_size > 0 && core.size() == static_cast<std::size_t>(core_size));
  assert(pairs.size() <= static_cast<std::size_t>(max_generators));
  const std::size_t generator_count = pairs.size();

  std::array<std::int32_t, max_generators> position{};
  std::array<std::int32_t, max_generators> start{};
  for (std::size_t g = 0; g < generator_count; ++g) {
    // A generator that stands still is no bombing pattern: the candidate scores 0 and costs
    // neither the clearing nor a simulation.
    if (pairs[g].increment == 0) {
      return {};
    }
    start[g] = reduce_into_core(pairs[g].offset, core_size);
    position[g] = start[g];
  }

  std::fill(core.begin(), core.end(), cell_empty);

  // Without generators the run still takes one turn, on an all-zero generator record: it bombs
  // nothing, stays on its start and so ends the simulation after one move.
  if (generator_count == 0) {
    return {.score = 0, .moves = 1};
  }

  // Exact: no sum of gap times weight can leave the range of a Score (see score/score.h).
  Score score = 0;
  std::int64_t moves = 0;
  for (;;) {
    // The cells every generator holds when the volley begins count as touched for all gaps
    // measured in this volley, also for the generators that bomb before reaching them.
    for (std::size_t g = 0; g < generator_count; ++g) {
      std::uint8_t& cell = core[static_cast<std::size_t>(position[g])];
      if (cell == cell_empty) {
        cell = cell_pending;
      }
    }

    for (std::size_t g = 0; g < generator_count; ++g) {
      std::uint8_t& cell = core[static_cast<std::size_t>(position[g])];
      // A bombed cell has been scored already, by this generator or an earlier one.
      if (cell == cell_pending) {
        cell = cell_bombed;
        const std::int32_t gap = measure_gap(core, position[g], core_size, target_size);
        score += gap * bomb_weight(core_size, moves);
        watch(ScoredBomb{.cell = position[g], .move = moves, .gap = gap});
      }

      position[g] = reduce_into_core(std::int64_t{position[g]} + pairs[g].increment, core_size);
      ++moves;
      if (position[g] == start[g]) {
        return {.score = score, .moves = moves};
      }
    }
  }
}

}  // namespace

Simulation simulate_candidate(std::int32_t core_size, std::int32_t target_size,
                              std::span<const Pair> pairs, std::span<std::uint8_t> core) {
  return simulate(core_size, target_size, pairs, core, [](const ScoredBomb&) {});
}

Simulation simulate_candidate(std::int32_t core_size, std::int32_t target_size,
                              std::span<const Pair> pairs, std::span<std::uint8_t> core,
                              const std::function<void(const ScoredBomb&)>& watch) {
  return simulate(core_size, target_size, pairs, core, watch);
}

}  // namespace bombsight
