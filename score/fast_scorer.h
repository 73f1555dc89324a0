#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "score/candidate.h"
#include "score/packed_core_scorer.h"
#include "score/score.h"
#include "score/score_limit.h"
#include "score/scoring_tables.h"

namespace bombsight {

// Scores candidates exactly like the cell-by-cell simulation, each by the fastest method that fits
// it, and gives up on a candidate as soon as its score provably cannot beat the limit's
// threshold. One per thread.
class FastScorer {
 public:
  // What the scorer has done since it was made, for the benchmarks: the candidates it scored,
  // the moves their full simulations would take, and the moves it went through, those of the
  // pair worlds it made among them.
  struct Stats {
    std::int64_t candidates = 0;
    std::int64_t full_moves = 0;
    std::int64_t moves = 0;
    std::int64_t world_moves = 0;
  };

  explicit FastScorer(const ScoringTables& tables) : tables_(tables), packed_(tables) {}

  // The candidate's exact score, or nothing when it is certain not to exceed limit.threshold (or
  // the limit was cancelled).
  std::optional<Score> score(std::span<const Pair> pairs, const ScoreLimit& limit);

  const Stats& stats() const { return stats_; }

 private:
  const ScoringTables& tables_;
  PackedCoreScorer packed_;
  Stats stats_;
};

}  // namespace bombsight
