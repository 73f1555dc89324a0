#include "score/fast_scorer.h"

#include <algorithm>

#include "score/candidate_plan.h"
#include "score/core_math.h"
#include "score/lone_scorer.h"
#include "score/same_step_scorer.h"

namespace bombsight {
namespace {

// Bounds compare the exact score, which equals the 32-bit one only if no sum can wrap.
bool sums_stay_exact(const ScoringTables& tables, const CandidatePlan& plan) {
  if (!tables.bounds_usable()) return false;
  const double gap_limit = tables.gap_limit();
  const double most_gained =
      gap_limit * static_cast<double>(positive_weights(tables.core_size(), 0, plan.total_moves));
  const double late =
      static_cast<double>(std::max<std::int64_t>(plan.total_moves - tables.core_size(), 0));
  const double most_lost = gap_limit * (late * late / 512 + late);
  return most_gained < 2.0e9 && most_lost < 2.0e9;
}

}  // namespace

std::optional<std::int32_t> FastScorer::score(std::span<const Pair> pairs,
                                              const ScoreLimit& limit) {
  if (pairs.empty()) return 0;
  const std::int64_t core_size = tables_.core_size();
  const std::optional<CandidatePlan> plan = plan_candidate(pairs, core_size);
  if (!plan) return 0;

  ++stats_.candidates;
  stats_.full_moves += plan->total_moves;
  std::optional<std::int64_t> score;
  const auto steps = plan->steps();
  if (pairs.size() == 1) {
    score = score_lone(core_size, tables_.gap_limit(), steps[0]);
  } else if (std::all_of(steps.begin(), steps.end(),
                         [&](std::int64_t s) { return s == steps[0]; })) {
    std::int64_t moves = 0;
    score = score_same_steps({.core_size = core_size,
                              .gap_limit = tables_.gap_limit(),
                              .starts = plan->starts(),
                              .step = steps[0],
                              .period = plan->volleys},
                             limit, sums_stay_exact(tables_, *plan), moves);
    stats_.moves += moves;
  } else {
    const std::int64_t before = packed_.moves_simulated();
    score = packed_.score(*plan, limit, sums_stay_exact(tables_, *plan));
    stats_.moves += packed_.moves_simulated() - before;
  }
  if (!score) return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(*score));
}

}  // namespace bombsight
