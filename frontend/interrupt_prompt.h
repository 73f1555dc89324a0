#pragma once

#include <cstdio>

#include "search/best_table.h"
#include "search/generator.h"

namespace bombsight {

// Names the run whose best candidates the break key shows, and the console it talks on.
void watch_run(const RunSetup& run, const BestTable& table, std::FILE* in, std::FILE* out);

// The break key's handler: lists the best candidates so far and asks whether to go on. Returns
// the answer's first byte, lower-cased, to go on, and 0 to end the run: on "q", at end of input
// and for an answer starting with NUL.
int on_break();

}  // namespace bombsight
