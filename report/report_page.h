#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/best_table.h"
#include "search/generator.h"
#include "search/slice.h"

namespace bombsight {

// What the page tells of the search beside its ranking.
struct SearchFacts {
  std::uint64_t candidates_tried = 0;  // of the slice's share, for a slice
  double seconds = 0;                  // time spent searching, the break prompt's left out
  bool complete = true;          // false when it was stopped, and the ranking is the best so far
  std::optional<Slice> slice{};  // the slice whose ranking this is; none for the whole search
  // The dialog's answers as the player typed them, one a line: the bombers' are shown so. Without
  // them, each bomber's texts are shown as the search read them.
  std::vector<std::string> answers{};
};

// How much the page draws, so that every page stays small and is written within seconds,
// whatever the core and the patterns.
struct DrawingLimits {
  std::int64_t moves = std::int64_t{1} << 17;  // bombs followed of each pattern
  std::int64_t dots = 16384;                   // dots of each picture of the core
};

// The report of a search: one HTML page that needs nothing else, with the search's facts, its
// ranking with exact scores, a chart of how fast each ranked candidate closes the core and a
// picture of where and when each one's bombs fall. Every text from the dialog is escaped.
std::string report_page(const RunSetup& run, const BestTable& table, const SearchFacts& facts,
                        const DrawingLimits& limits = {});

}  // namespace bombsight
