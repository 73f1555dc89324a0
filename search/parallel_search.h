#pragma once

#include <cstdio>

#include "search/best_table.h"
#include "search/generator.h"

namespace bombsight {

// Scores every candidate of the run on all cores and offers each to `table`, whose progress lines
// go to `out`, strictly in the order the loops produce them; a pending break is taken between
// candidates. Returns like enumerate_candidates(), once every candidate before a failed text has
// been offered. Throws before the first candidate if the fast scorers cannot be set up (no
// memory or no threads for them). `threads` score in all, the calling thread among them; 0 stands
// for one per core.
const ExpressionText* search_in_parallel(const RunSetup& run, BestTable& table, std::FILE* out,
                                         int threads);

}  // namespace bombsight
