#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "expr/evaluate.h"
#include "search/enumerate_candidates.h"
#include "search/generator.h"
#include "search/loop_watch.h"
#include "search/search_point.h"
#include "search/slice_of_search.h"

namespace bombsight {

// The candidates of a chunk that are to be scored: those of the search's slice that can score at
// all, each with its place in the whole search.
class CandidateChunk {
 public:
  explicit CandidateChunk(int generators) : generators_(static_cast<std::size_t>(generators)) {}

  std::size_t size() const { return indices_.size(); }
  std::span<const Pair> pairs(std::size_t i) const {
    return std::span(pairs_).subspan(i * generators_, generators_);
  }
  std::uint64_t index(std::size_t i) const { return indices_[i]; }

  void reserve(std::size_t candidates) {
    pairs_.reserve(candidates * generators_);
    indices_.reserve(candidates);
  }
  void clear() {
    pairs_.clear();
    indices_.clear();
  }
  void add(std::span<const Pair> pairs, std::uint64_t index) {
    pairs_.insert(pairs_.end(), pairs.begin(), pairs.end());
    indices_.push_back(index);
  }

 private:
  std::size_t generators_;
  std::vector<Pair> pairs_;
  std::vector<std::uint64_t> indices_;
};

// Where the loops stood in a chunk: what the in-order replay of its results needs.
struct ChunkSpan {
  std::uint64_t count = 0;  // candidates the loops handed out in it, every slice's
  // The points of the first and the last of them, when there are any.
  SearchPoint first;
  SearchPoint last;
  const ExpressionText* failed = nullptr;  // the text that failed after it, ending the loops
};

// The search's candidates a chunk at a time, in the loops' order: the parallel search's one
// source of work. Each chunk goes on exactly where the one before it ended, so the chunks in the
// order they were taken are the whole search. It runs the loops on the search's own variables;
// not thread-safe, so the search takes chunks one thread at a time.
class ChunkSource {
 public:
  // From the first candidate, every variable 0, or from the point `from` on; with `share`, only
  // its slice's candidates are to be scored. With `watch`, it hears what the loops are seen to
  // do, on the thread that takes the chunk.
  ChunkSource(const RunSetup& run, const SearchPoint* from, const SliceOfSearch* share,
              LoopWatch* watch = nullptr);

  // Runs the loops on until `most_scored` candidates are to be scored or `most_handed` have been
  // handed out, filling `chunk` and `span`. False, and nothing filled, once the loops have ended.
  // Candidates that cannot score (no generator, or a step of 0) are left out of the chunk: their
  // score of 0 never enters a ranking.
  bool next(std::size_t most_scored, std::uint64_t most_handed, CandidateChunk& chunk,
            ChunkSpan& span);

  bool ended() const { return ended_; }
  // The candidates handed out so far, those before the start too.
  std::uint64_t handed() const { return handed_; }
  // How many more candidates the loops hand out, counted on variables of its own up to `most`,
  // or until `until`, when it gives up and returns `most`.
  std::uint64_t count_ahead(std::uint64_t most, std::chrono::steady_clock::time_point until) const;

 private:
  // Whether the candidate `index` is the slice's; asked in order, so once a block.
  bool ours(std::uint64_t index);

  const CandidateLoops loops_;
  std::optional<WatchedLoops> watched_;
  Variables vars_{};
  std::optional<SearchPoint> point_;  // after the last candidate handed out
  std::uint64_t handed_;              // the candidates handed out, those before the start too
  const SliceOfSearch* share_;
  std::uint64_t block_end_ = 0;  // the end of the slice's block that the last index fell in
  bool block_ours_ = true;
  bool ended_ = false;
};

}  // namespace bombsight
