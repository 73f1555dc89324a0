#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/search_state.h"
#include "state/text_lines.h"

namespace bombsight {

// The largest state of format 1 or 2 read, and the largest file read whole. A whole search's state
// is a few kilobytes; a slice's log (format 3), which grows with its progress lines, is read a
// piece at a time, whatever its length.
inline constexpr std::size_t largest_state_file = std::size_t{1} << 30;

// A state file read back: the state, or what is wrong with the file, to follow its name ("is
// truncated").
struct ReadState {
  std::optional<SearchState> state;
  std::string error;
  // The lines of the file that hold the rows of the best and the arrivals kept in `state`, in
  // their order: to say where a file that reads well holds what cannot be.
  std::vector<std::uint64_t> best_lines;
  std::vector<std::uint64_t> arrival_lines;
  std::uint64_t candidates_line = 0;  // of the candidates tried, in the state kept
  std::uint64_t arrival_count = 0;    // kept or not
};

// Takes each arrival of a state as it is read, in place of keeping them all in the state.
using ArrivalSink = std::function<void(const SavedRow&)>;

// Reads the text of a state file, which may be anything at all: checks that it is one, whole,
// unchanged since it was written and of a format this program knows, and that what it holds could
// have come from a search (a ranking in order, every point and row with as many generators). A
// kept slice's log (version 3) is read up to its last save that was written whole.
ReadState read_state(std::string_view text, const ArrivalSink& sink = {});
ReadState read_state(TextLines& lines, const ArrivalSink& sink = {});

}  // namespace bombsight
