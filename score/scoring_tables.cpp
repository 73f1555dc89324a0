#include "score/scoring_tables.h"

#include <algorithm>

namespace bombsight {
namespace {

// Upper bounds are kept only for cores whose bound arithmetic stays far inside 64 bits, and for
// gap limits whose table of run bounds stays small.
constexpr std::int64_t largest_bounded_core = std::int64_t{1} << 24;
constexpr std::int64_t longest_exact_run = std::int64_t{1} << 20;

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

}  // namespace bombsight
