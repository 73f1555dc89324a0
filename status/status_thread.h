#pragma once

#include <cstdint>

#include "search/generator.h"
#include "search/slice.h"

namespace bombsight {

// The status line of a search: how far it has come and how long it will take, redrawn a few times a
// second on a thread of its own once the search has run for a second. That thread also counts the
// run's candidates, by running its loops without scoring them. Where standard error is no
// terminal, or standard output a pipe, nothing of it happens.

// Starts it just before the search starts, on the search thread, while the evaluator's variables
// are still those the run started from. A search continued from a saved state had tried
// `tried_before` candidates already; the count is always of the whole run. A slice's line counts
// its own share of the candidates.
void start_search_status(const RunSetup& run, std::uint64_t tried_before = 0,
                         const Slice& slice = {});

// Ends it once the search is over, erasing the line. Should the program end otherwise, the thread
// is stopped on the way out.
void end_search_status();

}  // namespace bombsight
