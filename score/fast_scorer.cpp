#include "score/fast_scorer.h"

#include <algorithm>

#include "score/candidate_plan.h"
#include "score/core_math.h"
#include "score/lone_scorer.h"
#include "score/same_step_scorer.h"

namespace bombsight {
namespace {

// The bounds add up, for all generators at once, gap limits times sums of weights: over each
// generator's moves, counted from the start of its volley, and one weight more. They serve where
// such sums stay well inside 64 bits: on every core up to 65,535 cells, and on larger ones unless
// the target is huge as well.
bool bounds_fit(const ScoringTables& tables, const CandidatePlan& plan) {
  if (!tables.bounds_usable()) return false;
  const std::int64_t core_size = tables.core_size();
  const double weights = static_cast<double>(
      positive_weights(core_size, -plan.generators, plan.total_moves + 2 * plan.generators));
  return static_cast<double>(plan.generators) * tables.gap_limit() *
             (weights + static_cast<double>(core_size)) <
         FutureBound::most_gained;
}

}  // namespace

std::optional<Score> FastScorer::score(std::span<const Pair> pairs, const ScoreLimit& limit) {
  if (pairs.empty()) return 0;
  const std::int64_t core_size = tables_.core_size();
  const std::optional<CandidatePlan> plan = plan_candidate(pairs, core_size);
  if (!plan) return 0;

  ++stats_.candidates;
  stats_.full_moves += plan->total_moves;
  std::optional<Score> score;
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
                             limit, bounds_fit(tables_, *plan), moves);
    stats_.moves += moves;
  } else {
    const std::int64_t before = packed_.moves_simulated() + packed_.world_moves();
    const std::int64_t worlds_before = packed_.world_moves();
    score = packed_.score(*plan, limit, bounds_fit(tables_, *plan));
    stats_.moves += packed_.moves_simulated() + packed_.world_moves() - before;
    stats_.world_moves += packed_.world_moves() - worlds_before;
  }
  return score;
}

}  // namespace bombsight
