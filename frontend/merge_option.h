#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "console/run_end.h"
#include "frontend/merge_core.h"
#include "report/report_page.h"
#include "search/best_table.h"
#include "search/generator.h"
#include "state/search_state.h"

namespace bombsight {

// Why the slices' states cannot be merged into their whole search, as the line on standard error
// says it (without "bombsight: " and the line's end); empty if they can. They can when they are the
// complete states of all the slices of one search, each once, in any order. While some slices of
// one search are unfinished or missing, it is where the search stands (slices_left()).
std::string merge_refusal(std::span<const SliceFile> files);

// What `bombsight --merge FILE...` prints: the whole search's progress lines, "The best:" and its
// ranking, exactly as the whole search prints them at its end. Leaves the whole search in `run`
// and `table`, and what the report tells of it in `facts`: the candidates it tried, the time its
// slices spent together and its answers. Returns how the run ends: refused, with nothing on
// standard output, when a file cannot be read, the states cannot be merged, or a row of one of them
// is not what the search gives (check_merge()).
RunOutcome merge_slices(std::span<const std::string> paths, RunSetup& run, BestTable& table,
                        SearchFacts& facts);

}  // namespace bombsight
