#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/search_state.h"

namespace bombsight {

// A state file read back: the state, or what is wrong with the file, to follow its name ("is
// truncated").
struct ReadState {
  std::optional<SearchState> state;
  std::string error;
};

// Reads the text of a state file, which may be anything at all: checks that it is one, whole,
// unchanged since it was written and of a format this program knows, and that what it holds could
// have come from a search (a ranking in order, every point and row with as many generators).
ReadState read_state(std::string_view text);

}  // namespace bombsight
