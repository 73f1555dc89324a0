#pragma once

#include <cstdint>
#include <vector>

#include "search/best_table.h"
#include "search/slice.h"

namespace bombsight {

// What a slice of a search keeps beside its ranking: which share it scores, and, where something
// will read them, the candidates that entered its ranking, in the order they entered (a kept
// slice's saves take them away; a slice whose state is not kept notes none, as on a search whose
// score keeps rising they would grow by the candidate). A
// candidate that entered the whole search's ranking entered its slice's too, whose last row is
// never above the whole ranking's, so the slices' arrivals together replay the whole search's
// (merge_arrivals()).
struct SliceOfSearch {
  Slice slice;
  std::vector<BestEntry> arrivals;
  bool notes_arrivals = true;
};

// Where the search notes the candidates that enter its ranking: nowhere for the whole search, nor
// for a slice that keeps no arrivals.
inline std::vector<BestEntry>* arrivals_log(SliceOfSearch* share) {
  return share != nullptr && share->notes_arrivals ? &share->arrivals : nullptr;
}

// Whether the candidate `index` of the whole search is scored: `share` is null for the whole
// search.
inline bool scores(const SliceOfSearch* share, std::uint64_t index) {
  return share == nullptr || in_slice(index, share->slice);
}

}  // namespace bombsight
