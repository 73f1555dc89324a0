#pragma once

#include <cstdio>
#include <optional>

#include "search/best_table.h"
#include "search/generator.h"
#include "search/search_progress.h"
#include "search/slice_of_search.h"

namespace bombsight {

// Scores every candidate of the run on all cores and offers each to `table`, whose progress lines
// go to `out`, strictly in the order the loops produce them; a pending break is taken between
// candidates. Returns what enumerate_candidates() does, once every candidate before a failed text
// has been offered; or nothing, having offered no candidate, when the fast scorers cannot be set
// up (no memory or no threads for them). Once under way it throws what the search thread or a
// worker ran into, the workers stopped, and what is on `out` then is what the whole search
// would have written up to there. `threads` score in all, the calling thread among them; 0
// stands for one per CPU that the process may run on. The search starts where `progress` says, and
// keeps it up to date. With `share`, only its slice's candidates are scored, as search() says.
std::optional<const ExpressionText*> search_in_parallel(const RunSetup& run, BestTable& table,
                                                        std::FILE* out, int threads,
                                                        SearchProgress& progress,
                                                        SliceOfSearch* share = nullptr);

}  // namespace bombsight
