#include "search/chunk_scorer.h"

#include <algorithm>

namespace bombsight {

ChunkScorer::ChunkScorer(SharedScoring& shared, const RunSetup& run)
    : shared_(shared), core_size_(run.core_size), scorer_(shared.tables) {}

// The least score a candidate must beat to be of use, which lets the scorer drop it sooner: the
// whole search ranks a candidate only if it beats the twentieth row of the ranking of all the
// candidates before it. Both rows below are rows of rankings of some of those candidates, this
// thread's own of the candidates it scored before and the replayed ranking of the chunks before
// every chunk in flight, and the twentieth row of a ranking of fewer candidates is never higher.
// A candidate that cannot beat either cannot enter the whole ranking, so it is dropped rightly,
// and one that beats both enters this thread's ranking as it would enter the whole one.
Score ChunkScorer::threshold() const {
  return std::max(table_.back().score, shared_.replayed_last_row.load(std::memory_order_relaxed));
}

void ChunkScorer::score(const CandidateChunk& chunk, std::vector<BestEntry>& arrivals) {
  ScoreMemo& memo = shared_.memo;
  MirrorGuess& mirrors = shared_.mirrors;
  for (std::size_t first = 0; first < chunk.size(); first += lookahead) {
    const std::size_t end = std::min(chunk.size(), first + lookahead);
    // A result is found again when the candidate's mirror image was remembered, and looked up
    // once its entry has come from memory; so is the entry of a result likely to be remembered.
    for (std::size_t i = first; i < end; ++i) {
      const std::span<const Pair> pairs = chunk.pairs(i);
      mirrors.note_handed_out(pairs);
      std::optional<ScoreMemo::Key>& key = keys_[i - first];
      key.reset();
      const bool may_be_found = mirrors.may_be_remembered(pairs);
      looked_up_[i - first] = may_be_found;
      if (may_be_found || mirrors.mirror_may_come(pairs)) {
        key = memo.key_of(pairs);
        if (may_be_found) {
          memo.prefetch(*key);
        } else {
          memo.prefetch_to_write(*key);
        }
      }
    }
    for (std::size_t i = first; i < end; ++i) {
      const std::span<const Pair> pairs = chunk.pairs(i);
      const Score beat = threshold();
      limit_.threshold.store(beat, std::memory_order_relaxed);
      std::optional<ScoreMemo::Key>& key = keys_[i - first];
      ScoreMemo::Result result;
      if (!looked_up_[i - first] || !memo.find(*key, beat, result)) {
        const std::int64_t before = scorer_.stats().moves;
        result = scorer_.score(pairs, limit_);
        const std::int64_t moves = scorer_.stats().moves - before;
        // A scoring cancelled part way leaves a result that means nothing.
        if (cancelled()) return;
        if (moves >= costly_moves || (moves >= middling_moves && mirrors.mirror_may_come(pairs))) {
          if (!key) key = memo.key_of(pairs);
          memo.remember(*key, result, beat);
          mirrors.note_remembered(pairs);
        }
      }
      if (result && *result > beat) {
        record_candidate(table_, pairs, *result, chunk.index(i), core_size_, nullptr, &arrivals);
      }
    }
  }
}

}  // namespace bombsight
