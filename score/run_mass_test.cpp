#include "score/run_mass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bombsight {
namespace {

// The bound on an empty run must fall by at least a bomb's gap whenever a bomb splits the run:
// then, summed over all runs, it never drops below the gaps still to come. Runs beyond the table
// count as long whatever their length, as the scorer measures them.
TEST(RunMass, EverySplitLowersTheBoundByAtLeastTheGap) {
  struct Sizes {
    std::int64_t core_size;
    std::int64_t gap_limit;
  } sizes[] = {{8000, 101}, {800, 21}, {100, 7}, {5000, 1}, {300, 299}, {20000, 600}, {50, 2}};
  for (const Sizes& s : sizes) {
    const RunMass mass(s.core_size, s.gap_limit);
    const std::int64_t measure = mass.measure_limit();
    const std::int64_t longest = std::min(s.core_size - 1, 3 * measure);
    for (std::int64_t before = 0; before <= longest; ++before) {
      for (std::int64_t after = 0; before + after + 1 <= longest; ++after) {
        const std::int64_t gap = std::min({before, after, s.gap_limit});
        ASSERT_LE(mass.split_change(std::min(before, measure), std::min(after, measure)),
                  -(gap << RunMass::shift))
            << "core " << s.core_size << " gap limit " << s.gap_limit << " runs " << before << " "
            << after;
      }
    }
  }
}

TEST(RunMass, TheFirstCellLeavesAtLeastWhatAnyBombingCanYield) {
  // Bombs gap_limit + 1 cells apart, from gap_limit cells into the run on, each find gaps of
  // gap_limit on both sides: floor((length - gap_limit) / (gap_limit + 1)) of them fit. The bound
  // lies above what they yield.
  for (std::int64_t core_size : {2, 10, 257, 8000, 55440}) {
    for (std::int64_t gap_limit : {1, 5, 100}) {
      const std::int64_t limit = std::min(gap_limit, core_size - 1);
      const RunMass mass(core_size, limit);
      const std::int64_t length = core_size - 1;
      const std::int64_t spaced = std::max<std::int64_t>(length - limit, 0) / (limit + 1) * limit;
      EXPECT_GE(mass.after_first_cell(), spaced << RunMass::shift) << core_size << " " << limit;
    }
  }
}

}  // namespace
}  // namespace bombsight
