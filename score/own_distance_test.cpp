/*
 * Checks the stretches of for_each_own_distance against a running minimum taken move by move, for
 * every step on cores of 2 to 200 cells.
 */
#include "score/own_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace bombsight {
namespace {

TEST(OwnDistance, StretchesGiveTheNearestEarlierCellOfEveryMove) {
  for (std::int64_t core_size = 2; core_size <= 200; ++core_size) {
    for (std::int64_t step = 1; step < core_size; ++step) {
      const std::int64_t period = core_size / std::gcd(step, core_size);
      // No distance is -1, so a move that no stretch covers fails the comparison below.
      std::vector<std::int64_t> nearest(static_cast<std::size_t>(period), -1);
      std::int64_t next = 1;
      for_each_own_distance(core_size, step, period,
                            [&](std::int64_t distance, std::int64_t from, std::int64_t until) {
                              // A failed assertion here leaves only the lambda, not the test, and
                              // `next` stays where it was.
                              ASSERT_EQ(from, next) << "stretches must follow each other";
                              ASSERT_LT(from, until);
                              for (std::int64_t n = from; n < until; ++n) {
                                nearest[static_cast<std::size_t>(n)] = distance;
                              }
                              next = until;
                            });
      ASSERT_EQ(next, period) << core_size << " " << step;
      std::int64_t best = core_size;
      for (std::int64_t n = 1; n < period; ++n) {
        const std::int64_t back = n * step % core_size;
        // The distance between two moves depends only on how many moves lie between them, so one
        // new distance per move is enough. Core 10, step 3: moves 1 and 2 give 3, move 3 stands 9
        // back, or 1 forward, and gives 1.
        best = std::min({best, back, core_size - back});
        ASSERT_EQ(nearest[static_cast<std::size_t>(n)], best)
            << "core " << core_size << " step " << step << " move " << n;
      }
    }
  }
}

}  // namespace
}  // namespace bombsight
