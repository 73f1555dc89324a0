#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/best_table.h"
#include "search/search_point.h"

namespace bombsight {

// What a worker of the page last reported of its slice: enough for the page to merge the slices'
// rankings, and for a new worker to go on with the slice exactly where the old one was ended.
struct WorkerState {
  std::optional<SearchPoint> point;  // the last candidate taken; nothing before the first
  BestTable table{};                 // the slice's own ranking
  std::vector<BestEntry> arrivals;   // every candidate that entered it, in order
};

// The state as text that passes between a worker and the page: decimal numbers, one space apart.
std::string state_text(const WorkerState& state);

// The state back from its text, or nothing if the text is no state. The text comes back from the
// page, so every number is checked.
std::optional<WorkerState> read_state_text(std::string_view text);

// The arrivals of any number of state texts, one after another, as merge_arrivals() takes them.
std::optional<std::vector<BestEntry>> read_arrivals(std::string_view states);

}  // namespace bombsight
