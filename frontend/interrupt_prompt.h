#pragma once

#include <cstdio>

#include "search/best_table.h"
#include "search/generator.h"

namespace bombsight {

// The break key's prompt: lists the best candidates of `run` so far and asks on `out` whether to
// go on. Returns the answer's first byte, lower-cased, to go on, and 0 to end the run: on "q", at
// end of input and for an answer starting with NUL.
int ask_at_break(const RunSetup& run, const BestTable& table, std::FILE* in, std::FILE* out);

}  // namespace bombsight
