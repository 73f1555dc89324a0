#include "score/run_mass.h"

#include <algorithm>

namespace bombsight {

// Runs up to `exact` cells are counted exactly; the recursion is nearly a straight line beyond,
// and the line slope * (L + 1) - gap_limit bounds it there, as it bounds every split of a long
// run: into a short side a and a long side b, as slope * (a + 1) >= mass(a) + min(a, gap_limit)
// is what the slope is chosen for; into two long sides, as the gap costs the line exactly
// gap_limit; and into two short sides, because with a table of twice the gap limit and one more
// cells one side is at least gap_limit cells, so the two sides' slopes cover it, and a shorter
// table is taken only where that was checked split by split.
RunMass::RunMass(std::int64_t core_size, std::int64_t gap_limit) {
  const std::int64_t widest =
      std::min<std::int64_t>(2 * gap_limit + 1, std::max<std::int64_t>(core_size, 1));
  std::vector<std::int64_t> mass(static_cast<std::size_t>(widest) + 1, 0);
  for (std::int64_t length = 3; length <= widest; ++length) {
    std::int64_t best = 0;
    // The first bomb's place i, by symmetry on the shorter side: i <= length - 1 - i.
    for (std::int64_t i = 0; 2 * i <= length - 1; ++i) {
      best = std::max(best, std::min(i, gap_limit) + mass[static_cast<std::size_t>(i)] +
                                mass[static_cast<std::size_t>(length - 1 - i)]);
    }
    mass[static_cast<std::size_t>(length)] = best;
  }
  auto at = [&](std::int64_t length) { return mass[static_cast<std::size_t>(length)]; };
  // The slope over a table of `exact` runs, rounded up: the largest
  // (mass(a) + min(a, gap_limit)) / (a + 1).
  auto slope_over = [&](std::int64_t exact) {
    std::int64_t slope = 0;
    for (std::int64_t a = 0; a <= exact; ++a) {
      slope = std::max(slope, (((at(a) + std::min(a, gap_limit)) << shift) + a) / (a + 1));
    }
    return slope;
  };
  // Scans measure runs up to the table, so a shorter one makes them quicker. It will do where the
  // line over it also bounds every split of a long run into two short ones; runs between it and
  // twice the gap limit are then bounded by the line, a few percent above their mass.
  std::int64_t exact = widest;
  for (std::int64_t shorter = 63; shorter < widest && shorter <= 255; shorter += 64) {
    const std::int64_t slope = slope_over(shorter);
    bool bounds = true;
    for (std::int64_t a = 0; a <= shorter && bounds; ++a) {
      for (std::int64_t b = shorter - a; b <= shorter && bounds; ++b) {
        bounds = slope * (a + b + 2) - (gap_limit << shift) >=
                 (at(a) + at(b) + std::min({a, b, gap_limit})) << shift;
      }
    }
    if (bounds) {
      exact = shorter;
      break;
    }
  }
  const std::int64_t slope = slope_over(exact);
  excess_.resize(static_cast<std::size_t>(exact) + 2);
  for (std::int64_t length = 0; length <= exact; ++length) {
    excess_[static_cast<std::size_t>(length)] = (at(length) << shift) - slope * (length + 1);
  }
  excess_.back() = -(gap_limit << shift);
  measure_limit_ = exact + 1;
  const std::int64_t rest = core_size - 1;
  after_first_cell_ = rest <= exact ? at(rest) << shift : slope * (rest + 1) - (gap_limit << shift);
}

}  // namespace bombsight
