#include "score/same_step_scorer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "score/candidate.h"
#include "score/core_math.h"

namespace bombsight {
namespace {

// Generator g stands on s_g + n * step in volley n, where every generator h has touched
// s_h + k * step for k = 0 .. n (its cell of this volley is marked when the volley starts). The
// distance from g's cell back to such a cell is (s_g - s_h + p * step) mod core_size with
// p = n - k, so over the whole history it is the running minimum of one arithmetic sequence per
// pair (g, h), and the distance forward is the same with the residue negated. A residue of 0
// means that both stand on one cell: h touched it in an earlier volley (p > 0), or stands there
// in this one and comes first; from then on g only ever walks h's old path and bombs nothing.
// The running minima never grow, so neither does any generator's gap. Distances beyond
// gap_limit + 1 make no difference to a gap, so the minima start there.
// The number of generators is a template parameter so that the loops over pairs unroll.
template <std::size_t count>
std::optional<Score> score_with(const SameStepCandidate& candidate, const ScoreLimit& limit,
                                bool bounded, std::int64_t& moves) {
  const std::int64_t core_size = candidate.core_size;
  const std::int64_t generators = static_cast<std::int64_t>(count);
  const std::int64_t total_moves = (candidate.period - 1) * generators + 1;
  const std::int64_t widest_gap = candidate.gap_limit + 1;  // as a distance to the nearest cell
  std::array<std::array<std::int64_t, count>, count> residue{};
  std::array<std::int64_t, count> nearest{};  // the nearer touched cell, back or forward
  std::array<bool, count> blocked{};
  for (std::size_t g = 0; g < count; ++g) {
    nearest[g] = widest_gap;
    for (std::size_t h = 0; h < count; ++h) {
      const std::int64_t difference = candidate.starts[g] - candidate.starts[h];
      residue[g][h] = difference < 0 ? difference + core_size : difference;
    }
  }

  Score score = 0;
  moves = 0;
  for (std::int64_t volley = 0; volley < candidate.period; ++volley) {
    for (std::size_t g = 0; g < count; ++g) {
      for (std::size_t h = 0; h < count; ++h) {
        std::int64_t& r = residue[g][h];
        if (volley > 0) {
          r += candidate.step;
          if (r >= core_size) r -= core_size;
        } else if (h == g) {
          continue;  // the generator's own cell
        }
        if (r == 0) [[unlikely]] {
          // Only another generator can meet g's cell before g is back on its start.
          if (volley > 0 || h < g) blocked[g] = true;
          continue;
        }
        nearest[g] = std::min({nearest[g], r, core_size - r});
      }
    }

    if ((volley & 15) == 0) {
      if (limit.cancelled.load(std::memory_order_relaxed)) return std::nullopt;
      // Each generator's gaps to come are at most its gap now; its moves are every count-th,
      // so their weights sum to at most its next weight and a count-th of all the later ones.
      if (bounded) {
        const std::int64_t later = positive_weights(core_size, moves + 1, total_moves - moves - 1);
        const std::int64_t own_share = std::max<Score>(0, bomb_weight(core_size, moves)) +
                                       (later + generators - 1) / generators;
        std::int64_t best_rest = 0;
        for (std::size_t g = 0; g < count; ++g) {
          if (!blocked[g]) best_rest += (nearest[g] - 1) * own_share;
        }
        if (score + best_rest <= limit.threshold.load(std::memory_order_relaxed)) {
          return std::nullopt;
        }
      }
    }

    // In the last volley only the first generator moves: it is back on its start.
    const std::size_t turns = volley + 1 == candidate.period ? 1 : count;
    for (std::size_t g = 0; g < turns; ++g) {
      if (!blocked[g]) {
        score += (nearest[g] - 1) * bomb_weight(core_size, moves);
      }
      ++moves;
    }
  }
  return score;
}

using CountedScorer = std::optional<Score> (*)(const SameStepCandidate&, const ScoreLimit&, bool,
                                               std::int64_t&);

template <std::size_t... counts>
constexpr std::array<CountedScorer, sizeof...(counts)> counted_scorers(
    std::index_sequence<counts...>) {
  return {&score_with<counts + 1>...};
}

// score_with<n> for n generators, at index n - 1.
constexpr auto scorers_by_count = counted_scorers(std::make_index_sequence<max_generators>());

}  // namespace

std::optional<Score> score_same_steps(const SameStepCandidate& candidate, const ScoreLimit& limit,
                                      bool bounded, std::int64_t& moves) {
  return scorers_by_count[candidate.starts.size() - 1](candidate, limit, bounded, moves);
}

}  // namespace bombsight
