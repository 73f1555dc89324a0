#include "search/chunk_source.h"

#include <algorithm>

#include "search/slice.h"

namespace bombsight {
namespace {

bool can_score(std::span<const Pair> pairs) {
  return !pairs.empty() &&
         std::none_of(pairs.begin(), pairs.end(), [](const Pair& p) { return p.increment == 0; });
}

}  // namespace

ChunkSource::ChunkSource(const RunSetup& run, const SearchPoint* from, const SliceOfSearch* share,
                         LoopWatch* watch)
    : loops_(run), handed_(from != nullptr ? from->candidates : 0), share_(share) {
  if (from != nullptr) point_ = *from;
  if (watch != nullptr) watched_.emplace(run, *watch, from != nullptr);
}

bool ChunkSource::ours(std::uint64_t index) {
  if (share_ == nullptr) return true;
  if (index >= block_end_) {
    block_ours_ = in_slice(index, share_->slice);
    block_end_ = (index / slice_block + 1) * slice_block;
  }
  return block_ours_;
}

bool ChunkSource::next(std::size_t most_scored, std::uint64_t most_handed, CandidateChunk& chunk,
                       ChunkSpan& span) {
  if (ended_) return false;
  chunk.clear();
  span.count = 0;
  span.failed = nullptr;
  // Where this chunk starts, should its last point have to be found again.
  const std::optional<SearchPoint> from = point_;
  const Variables start = vars_;
  bool stopped = false;
  span.failed = loops_.run(
      vars_,
      [&](std::span<const Pair> pairs) {
        const std::uint64_t index = handed_++;
        if (++span.count == 1) {
          span.first.candidates = handed_;
          span.first.variables = vars_;
          std::copy(pairs.begin(), pairs.end(), span.first.pairs.begin());
        }
        if (ours(index) && can_score(pairs)) chunk.add(pairs, index);
        if (chunk.size() < most_scored && span.count < most_handed) return true;
        // The loops stop right at this candidate, so the variables are its own.
        stopped = true;
        SearchPoint& point = point_.emplace();
        point.candidates = handed_;
        point.variables = vars_;
        std::copy(pairs.begin(), pairs.end(), point.pairs.begin());
        return false;
      },
      from ? &*from : nullptr, watched_ ? &*watched_ : nullptr);
  if (stopped) {
    span.last = *point_;
    return true;
  }
  // The loops ended, or a text failed: the last candidate's point is found by running the chunk's
  // loops once more, which happens once in a search.
  ended_ = true;
  if (span.count > 0) {
    point_ = point_after(loops_, start, from ? &*from : nullptr, span.count);
    span.last = *point_;
  }
  return true;
}

std::uint64_t ChunkSource::count_ahead(std::uint64_t most,
                                       std::chrono::steady_clock::time_point until) const {
  if (ended_) return 0;
  Variables vars = vars_;
  std::uint64_t counted = 0;
  loops_.run(
      vars,
      [&](std::span<const Pair>) {
        if (++counted >= most) return false;
        if (counted % 1024 != 0 || std::chrono::steady_clock::now() < until) return true;
        counted = most;
        return false;
      },
      point_ ? &*point_ : nullptr);
  return counted;
}

}  // namespace bombsight
