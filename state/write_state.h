#pragma once

#include <string>

#include "state/search_state.h"

namespace bombsight {

// The text of a state file: one item a line, the same bytes on every platform, and a checksum of
// everything before it on the last line. read_state() reads it back.
std::string write_state(const SearchState& state);

}  // namespace bombsight
