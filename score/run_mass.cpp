#include "score/run_mass.h"

#include <algorithm>

namespace bombsight {

// Runs up to `exact` cells (twice the gap limit and one more) are counted exactly; the recursion
// is nearly a straight line beyond, and the line slope * (L + 1) - gap_limit bounds it there: for a
// run split into a short side a and a long side b, slope * (a + 1) >= mass(a) + min(a, gap_limit)
// is what the slope is chosen for; with both sides long the gap costs the line exactly gap_limit;
// and with both sides short but the whole long, one side is at least gap_limit cells, so the two
// sides' slopes cover it.
RunMass::RunMass(std::int64_t core_size, std::int64_t gap_limit) {
  const std::int64_t exact =
      std::min<std::int64_t>(2 * gap_limit + 1, std::max<std::int64_t>(core_size, 1));
  std::vector<std::int64_t> mass(static_cast<std::size_t>(exact) + 1, 0);
  for (std::int64_t length = 3; length <= exact; ++length) {
    std::int64_t best = 0;
    // The first bomb's place i, by symmetry on the shorter side: i <= length - 1 - i.
    for (std::int64_t i = 0; 2 * i <= length - 1; ++i) {
      best = std::max(best, std::min(i, gap_limit) + mass[static_cast<std::size_t>(i)] +
                                mass[static_cast<std::size_t>(length - 1 - i)]);
    }
    mass[static_cast<std::size_t>(length)] = best;
  }
  // The slope, rounded up: the largest (mass(a) + min(a, gap_limit)) / (a + 1).
  std::int64_t slope = 0;
  for (std::int64_t a = 0; a <= exact; ++a) {
    const std::int64_t above = (mass[static_cast<std::size_t>(a)] + std::min(a, gap_limit))
                               << shift;
    slope = std::max(slope, (above + a) / (a + 1));
  }
  excess_.resize(static_cast<std::size_t>(exact) + 2);
  for (std::int64_t length = 0; length <= exact; ++length) {
    excess_[static_cast<std::size_t>(length)] =
        (mass[static_cast<std::size_t>(length)] << shift) - slope * (length + 1);
  }
  excess_.back() = -(gap_limit << shift);
  measure_limit_ = exact + 1;
  const std::int64_t rest = core_size - 1;
  after_first_cell_ = rest <= exact ? mass[static_cast<std::size_t>(rest)] << shift
                                    : slope * (rest + 1) - (gap_limit << shift);
}

}  // namespace bombsight
