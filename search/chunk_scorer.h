#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "score/fast_scorer.h"
#include "score/score_memo.h"
#include "score/scoring_tables.h"
#include "search/best_table.h"
#include "search/chunk_source.h"
#include "search/generator.h"
#include "search/mirror_guess.h"

namespace bombsight {

// What every scoring thread of a search shares: the scorers' tables, the memo, the guesses about
// mirror images, and the last row of the ranking as far as it has been replayed.
struct SharedScoring {
  explicit SharedScoring(const RunSetup& run)
      : tables(run.core_size, run.target_size),
        memo(run.core_size, run.generator_count),
        mirrors(run.core_size) {}

  ScoringTables tables;
  ScoreMemo memo;
  MirrorGuess mirrors;
  // The score of the twentieth row of the ranking of every chunk replayed so far, which all come
  // before any chunk still to be scored. Written by the search thread as it replays, read for
  // every candidate: on a line of its own.
  alignas(64) std::atomic<Score> replayed_last_row{0};
};

// Scores chunks of a search on one thread, with a scorer of its own, and notes which candidates
// may enter the whole search's ranking. The chunks a thread scores come to it in the search's
// order, each after the ones it scored before.
class ChunkScorer {
 public:
  // A candidate whose scoring went through this many moves is costly: a few microseconds, against
  // a tenth of one to remember and find its result.
  static constexpr std::int64_t costly_moves = 256;
  // Below that, a candidate that went through this many moves is still worth remembering where
  // its mirror image is likely to come.
  static constexpr std::int64_t middling_moves = 32;

  ChunkScorer(SharedScoring& shared, const RunSetup& run);

  // Scores the chunk's candidates and adds to `arrivals`, in the search's order, every one that
  // enters this thread's own ranking, which every candidate that will enter the whole search's
  // ranking does.
  void score(const CandidateChunk& chunk, std::vector<BestEntry>& arrivals);

  // Stops the scoring under way and all that comes after, from any thread; what they leave
  // means nothing.
  void cancel() { limit_.cancelled.store(true, std::memory_order_relaxed); }
  bool cancelled() const { return limit_.cancelled.load(std::memory_order_relaxed); }

 private:
  // The candidates whose memo keys are fetched ahead of their lookups.
  static constexpr std::size_t lookahead = 64;

  Score threshold() const;

  SharedScoring& shared_;
  std::int32_t core_size_;
  FastScorer scorer_;
  ScoreLimit limit_;
  // The best candidates this thread has scored: all of them come before every candidate it
  // scores next.
  BestTable table_{};
  std::array<std::optional<ScoreMemo::Key>, lookahead> keys_;
  std::array<bool, lookahead> looked_up_{};
};

}  // namespace bombsight
