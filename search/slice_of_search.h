#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "search/best_table.h"
#include "search/slice.h"

namespace bombsight {

// What a slice of a search keeps beside its ranking: which share it scores, and every candidate
// that entered its ranking, in the order they entered. A candidate that entered the whole search's
// ranking entered its slice's too, whose last row is never above the whole ranking's, so the
// slices' arrivals together replay the whole search's (merge_arrivals()).
struct SliceOfSearch {
  Slice slice;
  std::vector<BestEntry> arrivals;

  // The candidate `index` of the whole search entered the slice's ranking.
  void arrived(std::span<const Pair> pairs, Score score, std::uint64_t index) {
    BestEntry& entry = arrivals.emplace_back();
    entry.score = score;
    entry.index = index;
    std::copy(pairs.begin(), pairs.end(), entry.pairs.begin());
  }
};

// Whether the candidate `index` of the whole search is scored: `share` is null for the whole
// search.
inline bool scores(const SliceOfSearch* share, std::uint64_t index) {
  return share == nullptr || in_slice(index, share->slice);
}

}  // namespace bombsight
