/*
 * Reduces a candidate's pairs to cells of the core and derives from the generators' periods when
 * its simulation ends.
 */
#include "score/candidate_plan.h"

#include <numeric>

#include "score/core_math.h"

namespace bombsight {

std::optional<CandidatePlan> plan_candidate(std::span<const Pair> pairs, std::int64_t core_size) {
  CandidatePlan plan;
  plan.generators = static_cast<std::int64_t>(pairs.size());
  for (std::size_t g = 0; g < pairs.size(); ++g) {
    if (pairs[g].increment == 0) return std::nullopt;
    plan.start[g] = reduce_into_core(pairs[g].offset, core_size);
    plan.step[g] = reduce_into_core(pairs[g].increment, core_size);
    // A generator is back on its start after core_size / gcd(step, core_size) of its moves.
    const std::int64_t period = core_size / std::gcd(plan.step[g], core_size);
    // The strict comparison leaves a tie to the earlier generator, whose turn comes first in the
    // volley.
    if (g == 0 || period < plan.volleys) {
      plan.volleys = period;
      plan.last_turn = static_cast<std::int64_t>(g);
    }
  }
  // Full volleys, then the last one up to last_turn: core 10 with steps 3 and 5 has periods 10 and
  // 2, so (2 - 1) * 2 + 1 + 1 = 4 moves.
  plan.total_moves = (plan.volleys - 1) * plan.generators + plan.last_turn + 1;
  return plan;
}

}  // namespace bombsight
