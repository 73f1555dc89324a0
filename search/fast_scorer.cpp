#include "search/fast_scorer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>
#include <numeric>

#include "search/core_math.h"
#include "search/same_step_scorer.h"

namespace bombsight {
namespace {

// Upper bounds are kept only for cores whose bound arithmetic stays far inside 64 bits, and for
// gap limits whose table of run bounds stays small.
constexpr std::int64_t largest_bounded_core = std::int64_t{1} << 24;
constexpr std::int64_t longest_exact_run = std::int64_t{1} << 20;
constexpr std::int64_t longest_scan = 4096;

}  // namespace

// The bound on what an empty run of L cells can still yield: bombs whose gap is at least v lie
// more than v cells from each other and from the run's ends, so there are at most
// floor((L - v) / (v + 1)) of them, and the gaps sum to at most the sum of those counts over
// v = 1 .. gap_limit. Beyond 2 * gap_limit cells every term is positive and the sum is at most
// alpha * (L + 1) - gap_limit, with alpha the sum of 1 / (v + 1): a straight line, so runs longer
// than that never need to be measured exactly.
ScoringTables::ScoringTables(std::int32_t core_size, std::int32_t target_size)
    : core_size_(core_size),
      gap_limit_(static_cast<std::int32_t>(std::min<std::int64_t>(
          std::int64_t{target_size} + 1, std::max<std::int64_t>(core_size - 1, 0)))) {
  const std::int64_t v_max = gap_limit_;
  const std::int64_t exact_limit = std::min<std::int64_t>(2 * v_max, core_size - 1);
  if (core_size > largest_bounded_core || v_max == 0 || exact_limit > longest_exact_run) return;
  bounds_usable_ = true;
  measure_limit_ = exact_limit + 1;
  double alpha = 0;
  for (std::int64_t v = 1; v <= v_max; ++v) alpha += 1.0 / static_cast<double>(v + 1);
  // Rounded up, and one more for the rounding of the sum itself.
  tail_slope_ = static_cast<std::int64_t>(alpha * (1 << bound_shift)) + 2;
  tail_offset_ = v_max << bound_shift;

  // Two measured runs and the cell between them: the longest run split_change() looks up.
  run_table_.resize(static_cast<std::size_t>(2 * measure_limit_ + 2));
  std::vector<std::int64_t> steps(static_cast<std::size_t>(exact_limit) + 1, 0);
  for (std::int64_t v = 1; v <= v_max; ++v) {
    for (std::int64_t length = 2 * v + 1; length <= exact_limit; length += v + 1) {
      ++steps[static_cast<std::size_t>(length)];
    }
  }
  std::int64_t sum = 0;
  for (std::size_t length = 0; length < run_table_.size(); ++length) {
    if (length < steps.size()) {
      sum += steps[length];
      run_table_[length] = sum << bound_shift;
    } else {
      run_table_[length] = tail_bound(static_cast<std::int64_t>(length));
    }
  }
}

FastScorer::FastScorer(const ScoringTables& tables)
    : tables_(tables),
      words_(static_cast<std::size_t>((2 * std::int64_t{tables.core_size()} + 63) / 64)),
      touched_(static_cast<std::uint64_t*>(std::calloc(words_, sizeof(std::uint64_t)))) {
  if (!touched_) throw std::bad_alloc();
}

void FastScorer::mark(std::int64_t cell) {
  const std::int64_t twin = cell + tables_.core_size();
  touched_[static_cast<std::size_t>(cell >> 6)] |= std::uint64_t{1} << (cell & 63);
  touched_[static_cast<std::size_t>(twin >> 6)] |= std::uint64_t{1} << (twin & 63);
}

bool FastScorer::touched(std::int64_t cell) const {
  return (touched_[static_cast<std::size_t>(cell >> 6)] >> (cell & 63)) & 1;
}

// Both scans stop at the latest at the cell itself, which is always touched when they run.
std::int64_t FastScorer::empty_before(std::int64_t cell, std::int64_t limit) const {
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

std::int64_t FastScorer::empty_after(std::int64_t cell, std::int64_t limit) const {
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
std::int64_t FastScorer::gap_at(std::int64_t cell, std::int64_t limit) const {
  for (std::int64_t reach = std::min<std::int64_t>(limit, 64);;
       reach = std::min(limit, 4 * reach)) {
    const std::int64_t before = empty_before(cell, reach);
    const std::int64_t after = empty_after(cell, reach);
    if (before < reach || after < reach || reach == limit) return std::min(before, after);
  }
}

// A candidate reduced to what its simulation needs.
struct FastScorer::Plan {
  std::array<std::int64_t, max_generators> start{};
  std::array<std::int64_t, max_generators> step{};
  std::int64_t generators = 0;
  std::int64_t volleys = 0;    // the volley in which the first generator gets back to its start
  std::int64_t last_turn = 0;  // that generator
  std::int64_t total_moves = 0;
};

// Whether the candidate, at a volley start with `score` so far, can no longer beat the threshold:
// the gaps still to come sum to at most the run bounds, each is at most gap_limit, one falls per
// move at most, and the weights of the moves left never grow, so the best they can add is
// gap_limit times the weights of the next moves, as many as it takes to place all of it.
bool FastScorer::beyond_reach(const Plan& plan, std::int64_t score, std::int64_t moves,
                              std::int64_t run_bounds, const ScoreLimit& limit) const {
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
std::optional<std::int64_t> FastScorer::simulate_many(const Plan& plan, const ScoreLimit& limit) {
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

std::optional<std::int32_t> FastScorer::score(std::span<const Pair> pairs,
                                              const ScoreLimit& limit) {
  const std::int64_t core_size = tables_.core_size();
  if (pairs.empty()) return 0;
  Plan plan;
  plan.generators = static_cast<std::int64_t>(pairs.size());
  for (std::size_t g = 0; g < pairs.size(); ++g) {
    if (pairs[g].increment == 0) return 0;
    plan.start[g] = reduce_into_core(pairs[g].offset, core_size);
    plan.step[g] = reduce_into_core(pairs[g].increment, core_size);
    // A generator is back on its start after core_size / gcd(step, core_size) of its moves.
    const std::int64_t period = core_size / std::gcd(plan.step[g], core_size);
    if (g == 0 || period < plan.volleys) {
      plan.volleys = period;
      plan.last_turn = static_cast<std::int64_t>(g);
    }
  }
  plan.total_moves = (plan.volleys - 1) * plan.generators + plan.last_turn + 1;

  // Bounds compare the exact score, which equals the 32-bit one only if no sum can wrap.
  bool bounded = tables_.bounds_usable();
  if (bounded) {
    const double gap_limit = tables_.gap_limit();
    const double most_gained =
        gap_limit * static_cast<double>(positive_weights(core_size, 0, plan.total_moves));
    const double late =
        static_cast<double>(std::max<std::int64_t>(plan.total_moves - core_size, 0));
    const double most_lost = gap_limit * (late * late / 512 + late);
    bounded = most_gained < 2.0e9 && most_lost < 2.0e9;
  }

  std::optional<std::int64_t> score;
  const auto steps = std::span(plan.step).first(pairs.size());
  if (std::all_of(steps.begin(), steps.end(), [&](std::int64_t s) { return s == steps[0]; })) {
    score = score_same_steps({.core_size = core_size,
                              .gap_limit = tables_.gap_limit(),
                              .starts = std::span(plan.start).first(pairs.size()),
                              .step = steps[0],
                              .period = plan.volleys},
                             limit, bounded);
  } else {
    std::fill(touched_.get(), touched_.get() + words_, 0);
    score = bounded ? simulate_many<true>(plan, limit) : simulate_many<false>(plan, limit);
  }
  if (!score) return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(*score));
}

}  // namespace bombsight
