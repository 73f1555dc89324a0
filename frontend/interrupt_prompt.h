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
// the answer's first byte, lower-cased, to go on (0 only for an answer starting with NUL, which
// ends the program); ends the program itself with status 0 on "q" or at end of input. A kept
// search is saved as the prompt appears and again as the program ends there.
int on_break();

}  // namespace bombsight
