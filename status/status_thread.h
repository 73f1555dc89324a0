#pragma once

#include "search/generator.h"

namespace bombsight {

// The status line of a search: how far it has come and how long it will take, redrawn a few times a
// second on a thread of its own once the search has run for a second. That thread also counts the
// run's candidates, by running its loops without scoring them. Where standard error is no
// terminal, or standard output a pipe, nothing of it happens.

// Starts it just before the search starts, on the search thread, while the evaluator's variables
// are still those the search will start from.
void start_search_status(const RunSetup& run);

// Ends it once the search is over, erasing the line. Should the program end otherwise, the thread
// is stopped on the way out.
void end_search_status();

}  // namespace bombsight
