#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "score/candidate_plan.h"
#include "score/score_limit.h"
#include "score/scoring_tables.h"
#include "score/zeroed_memory.h"

namespace bombsight {

// Simulates candidates of any steps on a bit-packed core, exactly like the cell-by-cell model, and
// gives up on one as soon as a bound on the empty runs shows that it cannot beat the limit's
// threshold. Owns its core, so one per thread.
class PackedCoreScorer {
 public:
  explicit PackedCoreScorer(const ScoringTables& tables);

  // The candidate's score modulo 2^64, which wraps to the 32-bit one, or nothing when it is
  // certain not to exceed limit.threshold (only with `bounded`: no 32-bit sum can wrap) or the
  // limit was cancelled.
  std::optional<std::int64_t> score(const CandidatePlan& plan, const ScoreLimit& limit,
                                    bool bounded);

 private:
  template <bool bounded>
  std::optional<std::int64_t> simulate(const CandidatePlan& plan, const ScoreLimit& limit);
  bool beyond_reach(const CandidatePlan& plan, std::int64_t score, std::int64_t moves,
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
    std::size_t words;
    void operator()(std::uint64_t* touched) const {
      release_zeroed(touched, words * sizeof(std::uint64_t));
    }
  };
  std::size_t words_;
  std::unique_ptr<std::uint64_t[], Free> touched_;
};

}  // namespace bombsight
