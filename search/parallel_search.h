#pragma once

#include <cstdint>
#include <cstdio>

#include "search/best_table.h"
#include "search/generator.h"

namespace bombsight {

struct ParallelSearchResult {
  const ExpressionText* failed = nullptr;  // as enumerate_candidates() returns it
  std::uint64_t tried = 0;                 // candidates offered to the table
};

// Scores every candidate of the run on all cores and offers each to `table`, whose progress lines
// go to `out`, strictly in the order the loops produce them; a pending break is taken between
// candidates. Returns the text that failed, as enumerate_candidates() does, once every candidate
// before it has been offered, and the number of candidates offered. Throws before the first
// candidate if the fast scorers cannot be set up (no memory or no threads for them). `threads`
// score in all, the calling thread among them; 0 stands for one per core.
ParallelSearchResult search_in_parallel(const RunSetup& run, BestTable& table, std::FILE* out,
                                        int threads);

}  // namespace bombsight
