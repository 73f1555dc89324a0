#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/run_end.h"
#include "search/generator.h"
#include "search/loop_watch.h"
#include "search/slice.h"

namespace bombsight {

// --count: runs the loops of the dialog's search without scoring, from the variables as the
// search would start with them, and prints how many candidates they make, with the share of the
// slice if one is asked for. An expression that fails ends it as it would end the search, and
// `watch` hears what the loops are seen to do, as the search's would.
RunOutcome count_candidates_of(const RunSetup& run, const std::optional<Slice>& slice,
                               LoopWatch* watch = nullptr);

// The line that --count prints: "19,980 candidates", "19,980 candidates, 4,995 of them in slice
// 3/4".
std::string count_line(std::uint64_t candidates, const std::optional<Slice>& slice);

}  // namespace bombsight
