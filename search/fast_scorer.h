#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "search/generator.h"

namespace bombsight {

// What a scorer may skip. A candidate whose score cannot rise above `threshold` is of no use to the
// results table, so its simulation may stop as soon as that is certain. The threshold only ever
// grows while a run goes on; `cancelled` stops every simulation in progress.
struct ScoreLimit {
  std::atomic<std::int32_t> threshold{std::numeric_limits<std::int32_t>::min()};
  std::atomic<bool> cancelled{false};
};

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

// Scores candidates exactly like the cell-by-cell simulation, on a bit-packed core, and gives up
// on a candidate as soon as its score provably cannot beat the limit's threshold. One per thread.
class FastScorer {
 public:
  explicit FastScorer(const ScoringTables& tables);

  // The candidate's exact score, or nothing when it is certain not to exceed limit.threshold (or
  // the limit was cancelled).
  std::optional<std::int32_t> score(std::span<const Pair> pairs, const ScoreLimit& limit);

 private:
  struct Plan;
  template <bool bounded>
  std::optional<std::int64_t> simulate_many(const Plan& plan, const ScoreLimit& limit);
  bool beyond_reach(const Plan& plan, std::int64_t score, std::int64_t moves,
                    std::int64_t run_bounds, const ScoreLimit& limit) const;

  void mark(std::int64_t cell);
  bool touched(std::int64_t cell) const;
  std::int64_t empty_before(std::int64_t cell, std::int64_t limit) const;
  std::int64_t empty_after(std::int64_t cell, std::int64_t limit) const;
  std::int64_t gap_at(std::int64_t cell, std::int64_t limit) const;

  const ScoringTables& tables_;
  // Cell x is kept at bit x and again at bit x + core_size, so that a scan in either direction
  // from any cell reads one straight stretch of bits. The words are zeroed by the system and only
  // touched once a candidate needs them: a huge core whose candidates all share one step never
  // costs their pages.
  struct Free {
    void operator()(std::uint64_t* words) const { std::free(words); }
  };
  std::size_t words_;
  std::unique_ptr<std::uint64_t[], Free> touched_;
};

}  // namespace bombsight
