#include "score/packed_core_scorer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>

#include "score/core_math.h"

namespace bombsight {
namespace {

// Empty runs longer than this are not measured for the bound.
constexpr std::int64_t longest_scan = 4096;

}  // namespace

PackedCoreScorer::PackedCoreScorer(const ScoringTables& tables)
    : tables_(tables),
      words_(static_cast<std::size_t>((2 * std::int64_t{tables.core_size()} + 63) / 64)),
      touched_(static_cast<std::uint64_t*>(reserve_zeroed(words_ * sizeof(std::uint64_t))),
               Free{words_}) {
  if (!touched_) throw std::bad_alloc();
}

void PackedCoreScorer::mark(std::int64_t cell) {
  const std::int64_t twin = cell + tables_.core_size();
  touched_[static_cast<std::size_t>(cell >> 6)] |= std::uint64_t{1} << (cell & 63);
  touched_[static_cast<std::size_t>(twin >> 6)] |= std::uint64_t{1} << (twin & 63);
}

bool PackedCoreScorer::touched(std::int64_t cell) const {
  return (touched_[static_cast<std::size_t>(cell >> 6)] >> (cell & 63)) & 1;
}

// Both scans stop at the latest at the cell itself, which is always touched when they run.
std::int64_t PackedCoreScorer::empty_before(std::int64_t cell, std::int64_t limit) const {
  const std::int64_t bit = cell + tables_.core_size() - 1;
  auto word = static_cast<std::size_t>(bit >> 6);
  const int shift = static_cast<int>(63 - (bit & 63));
  if (std::uint64_t bits = touched_[word] << shift; bits != 0) {
    return std::min<std::int64_t>(std::countl_zero(bits), limit);
  }
  std::int64_t count = 64 - shift;
  while (count < limit) {
    if (std::uint64_t bits = touched_[--word]; bits != 0) {
      return std::min<std::int64_t>(count + std::countl_zero(bits), limit);
    }
    count += 64;
  }
  return limit;
}

std::int64_t PackedCoreScorer::empty_after(std::int64_t cell, std::int64_t limit) const {
  const std::int64_t bit = cell + 1;
  auto word = static_cast<std::size_t>(bit >> 6);
  const int shift = static_cast<int>(bit & 63);
  if (std::uint64_t bits = touched_[word] >> shift; bits != 0) {
    return std::min<std::int64_t>(std::countr_zero(bits), limit);
  }
  std::int64_t count = 64 - shift;
  while (count < limit) {
    if (std::uint64_t bits = touched_[++word]; bits != 0) {
      return std::min<std::int64_t>(count + std::countr_zero(bits), limit);
    }
    count += 64;
  }
  return limit;
}

// The gap at `cell`: the shorter of the empty runs on its two sides, at most `limit`. Both sides
// are scanned to a growing reach, so the cost follows the shorter run, not the longer.
std::int64_t PackedCoreScorer::gap_at(std::int64_t cell, std::int64_t limit) const {
  for (std::int64_t reach = std::min<std::int64_t>(limit, 64);;
       reach = std::min(limit, 4 * reach)) {
    const std::int64_t before = empty_before(cell, reach);
    const std::int64_t after = empty_after(cell, reach);
    if (before < reach || after < reach || reach == limit) return std::min(before, after);
  }
}

// Whether the candidate, at a volley start with `score` so far, can no longer beat the threshold:
// the gaps still to come sum to at most the run bounds, each is at most gap_limit, one falls per
// move at most, and the weights of the moves left never grow, so the best they can add is
// gap_limit times the weights of the next moves, as many as it takes to place all of it.
bool PackedCoreScorer::beyond_reach(const CandidatePlan& plan, std::int64_t score,
                                    std::int64_t moves, std::int64_t run_bounds,
                                    const ScoreLimit& limit) const {
  if (limit.cancelled.load(std::memory_order_relaxed)) return true;
  const std::int64_t gap_limit = tables_.gap_limit();
  const std::int64_t full_gap = gap_limit << ScoringTables::bound_shift;
  const std::int64_t full_gaps = (run_bounds + full_gap - 1) / full_gap;
  const std::int64_t best_rest =
      gap_limit *
      positive_weights(tables_.core_size(), moves, std::min(plan.total_moves - moves, full_gaps));
  return score + best_rest <= limit.threshold.load(std::memory_order_relaxed);
}

template <bool bounded>
std::optional<std::int64_t> PackedCoreScorer::simulate(const CandidatePlan& plan,
                                                       const ScoreLimit& limit) {
  const std::int64_t core_size = tables_.core_size();
  const std::int64_t gap_limit = tables_.gap_limit();
  std::array<std::int64_t, max_generators> position = plan.start;
  std::array<bool, max_generators> bombs{};
  // Runs are measured for the bound only this far: a long scan at every bomb would cost more
  // than the bound saves.
  const std::int64_t measure = std::min<std::int64_t>(tables_.measure_limit(), longest_scan);
  // The empty runs beside each cell marked in this volley, once all of them are marked.
  std::array<std::int64_t, max_generators> before{}, after{};
  std::uint64_t score = 0;
  std::int64_t moves = 0;
  std::int64_t run_bounds = 0;
  for (std::int64_t volley = 0; volley < plan.volleys; ++volley) {
    if (volley > 0 && (volley & 3) == 0) {
      // At a volley start no cell is pending, so every gap still to come lies in an empty run.
      if (bounded ? beyond_reach(plan, static_cast<std::int64_t>(score), moves, run_bounds, limit)
                  : limit.cancelled.load(std::memory_order_relaxed)) {
        return std::nullopt;
      }
    }
    // The cells all generators stand on count as touched for every gap of this volley; a cell
    // two generators share is bombed by the first of them only.
    for (std::int64_t g = 0; g < plan.generators; ++g) {
      const auto i = static_cast<std::size_t>(g);
      const std::int64_t cell = position[i];
      bombs[i] = !touched(cell);
      if (!bombs[i]) continue;
      mark(cell);
      if constexpr (bounded) {
        if (volley == 0 && g == 0) {
          run_bounds = tables_.run_bound(core_size - 1);
          before[i] = after[i] = core_size - 1;
        } else {
          before[i] = empty_before(cell, measure);
          after[i] = empty_after(cell, measure);
          // Splitting a run never raises the bound, so a run too long to measure cheaply may
          // keep the bound it had.
          if (std::max(before[i], after[i]) < measure || measure == tables_.measure_limit()) {
            run_bounds += tables_.split_change(before[i], after[i]);
          }
        }
        // The runs next to cells marked earlier in this volley may end at this one.
        for (std::int64_t e = 0; e < g; ++e) {
          const auto j = static_cast<std::size_t>(e);
          if (!bombs[j]) continue;
          const std::int64_t ahead =
              cell >= position[j] ? cell - position[j] : cell - position[j] + core_size;
          after[j] = std::min(after[j], ahead - 1);
          before[j] = std::min(before[j], core_size - ahead - 1);
        }
      }
    }
    const std::int64_t turns = volley + 1 == plan.volleys ? plan.last_turn + 1 : plan.generators;
    for (std::int64_t g = 0; g < turns; ++g) {
      const auto i = static_cast<std::size_t>(g);
      std::int64_t& cell = position[i];
      if (bombs[i]) {
        // The runs measured when the cells were marked decide the gap unless both were cut short.
        const std::int64_t gap =
            bounded && (std::min(before[i], after[i]) < measure || measure >= gap_limit)
                ? std::min({before[i], after[i], gap_limit})
                : gap_at(cell, gap_limit);
        score += static_cast<std::uint64_t>(gap * bomb_weight(tables_.core_size(), moves));
      }
      ++moves;
      cell += plan.step[i];
      if (cell >= core_size) cell -= core_size;
    }
  }
  return static_cast<std::int64_t>(score);
}

std::optional<std::int64_t> PackedCoreScorer::score(const CandidatePlan& plan,
                                                    const ScoreLimit& limit, bool bounded) {
  std::fill(touched_.get(), touched_.get() + words_, 0);
  return bounded ? simulate<true>(plan, limit) : simulate<false>(plan, limit);
}

}  // namespace bombsight
