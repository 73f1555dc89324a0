#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "search/best_table.h"
#include "search/generator.h"

namespace bombsight {

// The rows of one slice's state, as the merge gets them, and the lines of its file that hold them.
struct SliceRows {
  std::string file;
  bool complete = false;
  std::uint64_t candidates = 0;  // of the whole search, that the slice has gone past
  std::uint64_t candidates_line = 0;
  std::vector<BestEntry> arrivals;  // in the order they entered
  std::vector<std::uint64_t> arrival_lines;
  std::vector<BestEntry> best;  // best first
  std::vector<std::uint64_t> best_lines;
};

// What a merge checks of slices that come from machines it cannot see, before it prints anything:
// that each slice's best are what its arrivals give, each arrival entering its ranking; that each
// arrival's pairs are those the search's loops give at its index, and that complete slices have
// gone past as many candidates as the loops give (running them once, to the end when every slice
// is complete, else up to the last arrival); and that every arrival of every slice has the score
// the exact scorer gives it, scored again on every core. What it cannot check is that a slice left
// out no candidate: only running it again could tell. Returns "FILE line N: what is wrong" for the
// first row that does not hold, or an empty string. Runs the loops from every variable 0, as the
// search does.
std::string check_merge(const RunSetup& run, std::span<const SliceRows> slices);

}  // namespace bombsight
