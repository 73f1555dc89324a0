#pragma once

#include <cstdio>

#include "search/best_table.h"
#include "search/generator.h"
#include "state/kept_search.h"

namespace bombsight {

// Names the run whose best candidates the break key shows, the console it talks on, and the kept
// search, if any, that is saved at the prompt.
void watch_run(const RunSetup& run, const BestTable& table, std::FILE* in, std::FILE* out,
               KeptSearch* kept = nullptr);

// The break key's handler: lists the best candidates so far and asks whether to go on. Returns
// the answer's first byte, lower-cased, to go on, and 0 to end the run: on "q", at end of input
// and for an answer starting with NUL. A kept search is saved as the prompt appears and again as
// the run ends there.
int on_break();

}  // namespace bombsight
