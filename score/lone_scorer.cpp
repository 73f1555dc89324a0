#include "score/lone_scorer.h"

#include <algorithm>
#include <numeric>

#include "score/core_math.h"
#include "score/own_distance.h"

namespace bombsight {

// A lone generator bombs a new cell with every move until it is home, and nothing else is ever
// touched, so each bomb's gap follows from the distance to its own nearest earlier cell. That
// distance changes once per division step, so the score takes a few sums of weights over whole
// stretches of moves instead of a simulation.
Score score_lone(std::int64_t core_size, std::int64_t gap_limit, std::int64_t step) {
  const std::int64_t period = core_size / std::gcd(step, core_size);
  // The first bomb falls on an empty core.
  Score score = std::min(core_size - 1, gap_limit) * bomb_weight(core_size, 0);
  for_each_own_distance(core_size, step, period,
                        [&](std::int64_t nearest, std::int64_t from, std::int64_t until) {
                          const std::int64_t gap = std::min(nearest, gap_limit + 1) - 1;
                          // Every move comes before the move count reaches the core size, so no
                          // weight is negative.
                          score += gap * positive_weights(core_size, from, until - from);
                        });
  return score;
}

}  // namespace bombsight
