#pragma once

#include <cstdint>
#include <vector>

namespace bombsight {

// The most that bombs can still collect in gaps from the empty runs of a core. A run of L empty
// cells, bombed in any order at any of its cells, yields at most mass(L) in gaps: the first bomb
// splits it, each side then yields at most its own mass, so mass(L) is the maximum over the
// first bomb's place i of min(i, L - 1 - i, gap_limit) + mass(i) + mass(L - 1 - i). Runs up to a
// table size are counted exactly so; a longer run is bounded by a straight line that provably
// stays above that recursion. Summed over all runs it bounds the gaps of every bomb to come.
//
// Values are kept multiplied by 2^shift, so that the slope of the line can be fractional.
class RunMass {
 public:
  static constexpr int shift = 12;

  // Usable for gap limits up to largest_gap_limit.
  static constexpr std::int64_t largest_gap_limit = 2047;

  RunMass(std::int64_t core_size, std::int64_t gap_limit);

  // Runs are measured up to this many cells; a run of measure_limit() or more counts as long,
  // and its exact length never matters.
  std::int64_t measure_limit() const { return measure_limit_; }

  // The bound on the whole core once its first cell is touched: one run of core_size - 1 cells.
  std::int64_t after_first_cell() const { return after_first_cell_; }

  // How the summed bound changes when a cell is touched between empty runs of `before` and
  // `after` cells, each measured up to measure_limit(). The line's part cancels out, so only the
  // excess of each run over it is looked up.
  std::int64_t split_change(std::int64_t before, std::int64_t after) const {
    const std::int64_t whole = std::min(before + after + 1, measure_limit_);
    return excess_[static_cast<std::size_t>(before)] + excess_[static_cast<std::size_t>(after)] -
           excess_[static_cast<std::size_t>(whole)];
  }

 private:
  // mass(L) - slope * (L + 1) for runs up to the table size; the last entry stands for every
  // longer run, whose bound is slope * (L + 1) - gap_limit.
  std::vector<std::int64_t> excess_;
  std::int64_t measure_limit_ = 0;
  std::int64_t after_first_cell_ = 0;
};

}  // namespace bombsight
