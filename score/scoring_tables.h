#pragma once

#include <cstdint>
#include <vector>

namespace bombsight {

// The parts of fast scoring that depend only on the core and target sizes, shared by all scorers
// of a run.
class ScoringTables {
 public:
  ScoringTables(std::int32_t core_size, std::int32_t target_size);

  std::int32_t core_size() const { return core_size_; }
  std::int32_t gap_limit() const { return gap_limit_; }
  // Whether upper bounds can be used at all on this core (they need a table of run lengths).
  bool bounds_usable() const { return bounds_usable_; }
  // Runs are measured up to this many cells; any longer run is treated as this long.
  std::int64_t measure_limit() const { return measure_limit_; }
  // Scaled upper bound on the gaps that bombs can still collect from an empty run of `length`.
  std::int64_t run_bound(std::int64_t length) const {
    return length < static_cast<std::int64_t>(run_table_.size())
               ? run_table_[static_cast<std::size_t>(length)]
               : tail_bound(length);
  }
  // How the summed bound changes when a cell is touched between empty runs of `before` and
  // `after` cells, each measured up to measure_limit(): beyond that limit the bound grows in a
  // straight line, so the change is the same for every longer run.
  std::int64_t split_change(std::int64_t before, std::int64_t after) const {
    return run_table_[static_cast<std::size_t>(before)] +
           run_table_[static_cast<std::size_t>(after)] -
           run_table_[static_cast<std::size_t>(before + after + 1)];
  }

  // Run bounds are kept multiplied by this, so that the slope of the tail can be fractional.
  static constexpr int bound_shift = 12;

 private:
  // The straight line that bounds runs too long to count exactly.
  std::int64_t tail_bound(std::int64_t length) const {
    return tail_slope_ * (length + 1) - tail_offset_;
  }

  std::int32_t core_size_;
  std::int32_t gap_limit_;
  bool bounds_usable_ = false;
  std::int64_t measure_limit_ = 0;
  std::vector<std::int64_t> run_table_;
  std::int64_t tail_slope_ = 0;
  std::int64_t tail_offset_ = 0;
};

}  // namespace bombsight
