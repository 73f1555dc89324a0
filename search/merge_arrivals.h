#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "search/best_table.h"

namespace bombsight {

// The whole search from the arrivals of all its slices, in any order: offered to an empty `table`
// in the whole search's order, they write to `out` the progress lines that the whole search writes,
// and leave in `table` its ranking, ties in their order in the whole search.
void merge_arrivals(std::vector<BestEntry> arrivals, int generator_count, std::int32_t core_size,
                    BestTable& table, std::FILE* out);

}  // namespace bombsight
