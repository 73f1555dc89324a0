#include "score/future_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "score/core_math.h"
#include "score/run_mass.h"

namespace bombsight {
namespace {

// The most the moves from volley `volley` on can add, move by move: each move's gap up to its cap
// (the gap limit, and the distance to its generator's nearest earlier cell), spent on the earliest
// moves first until `mass` gaps are spent, each at its own weight.
// nearest[g][n]: how near generator g comes to its own earlier cells with its n-th move.
using Nearest = std::vector<std::vector<std::int64_t>>;

Nearest nearest_of(const CandidatePlan& plan, std::int64_t core_size) {
  Nearest nearest(static_cast<std::size_t>(plan.generators));
  for (std::size_t g = 0; g < nearest.size(); ++g) {
    std::int64_t best = core_size;
    for (std::int64_t n = 0; n < plan.volleys; ++n) {
      if (n > 0) {
        const std::int64_t back = n * plan.step[g] % core_size;
        best = std::min({best, back, core_size - back});
      }
      nearest[g].push_back(best);
    }
  }
  return nearest;
}

double move_by_move(const CandidatePlan& plan, const Nearest& nearest, std::int64_t core_size,
                    std::int64_t gap_limit, std::int64_t volley, double mass) {
  const std::int64_t g_count = plan.generators;
  double value = 0;
  for (std::int64_t m = volley * g_count; m < plan.total_moves && mass > 0; ++m) {
    const auto n = static_cast<std::size_t>(m / g_count);
    const auto g = static_cast<std::size_t>(m % g_count);
    const std::int64_t cap = std::min(nearest[g][n] - 1, gap_limit);
    const double spent = std::min<double>(static_cast<double>(cap), mass);
    mass -= spent;
    value += spent * std::max<Score>(0, bomb_weight(core_size, m));
  }
  return value;
}

TEST(FutureBound, NeverBelowTheMoveByMoveBoundAndNotFarAbove) {
  std::mt19937 random(11);
  for (int run = 0; run < 40; ++run) {
    const auto core_size = static_cast<std::int64_t>(256 + random() % 1500);
    const auto gap_limit = static_cast<std::int64_t>(1 + random() % 150);
    FutureBound bound(core_size, gap_limit, RunMass::shift);
    for (int c = 0; c < 25; ++c) {
      std::vector<Pair> pairs(1 + random() % 4);
      for (Pair& p : pairs) {
        p = {static_cast<std::int32_t>(random() % 5000),
             static_cast<std::int32_t>(1 + random() % 5000)};
      }
      const std::optional<CandidatePlan> plan = plan_candidate(pairs, core_size);
      ASSERT_TRUE(plan);
      bound.prepare(*plan);
      const Nearest nearest = nearest_of(*plan, core_size);
      const std::int64_t generators = plan->generators;
      for (std::int64_t volley = 0; volley < plan->volleys; volley += 1 + random() % 40) {
        const std::int64_t mass = random() % 4 == 0 ? FutureBound::unlimited
                                                    : static_cast<std::int64_t>(random() % 4000000);
        const double exact = move_by_move(*plan, nearest, core_size, gap_limit, volley,
                                          std::ldexp(static_cast<double>(mass), -RunMass::shift));
        // Below the move-by-move value the bound must never claim a candidate is out of reach.
        const auto below = static_cast<std::int64_t>(std::ceil(exact)) - 1;
        ASSERT_FALSE(bound.cannot_beat(volley, mass, 0, below))
            << "core " << core_size << " volley " << volley << " mass " << mass;
        // It only rounds each volley's weights up to its first move's, and a part of a volley up.
        const auto above = static_cast<std::int64_t>(
            exact + static_cast<double>(generators * gap_limit * (31 + plan->total_moves / 256)));
        ASSERT_TRUE(bound.cannot_beat(volley, mass, 0, above))
            << "core " << core_size << " volley " << volley << " mass " << mass;
      }
    }
  }
}

}  // namespace
}  // namespace bombsight
