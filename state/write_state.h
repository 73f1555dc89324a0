#pragma once

#include <string>

#include "state/search_state.h"

namespace bombsight {

// The text of a state file: one item a line, the same bytes on every platform, and a checksum of
// everything before it on the last line. read_state() reads it back. A whole search's is format
// version 1; a slice's version 3, its arrivals before the checkpoint that they led to, as the log
// of a kept slice (state_log.h) has them after its first save.
std::string write_state(const SearchState& state);

// The lines that open a state file of `version`: the title, the version, the answers and the slice.
std::string state_header(const SearchState& state, int version);

// A slice's state as the bombsights before the log wrote it (format version 2, the arrivals after
// the best), which this one still reads.
std::string write_state_version_2(const SearchState& state);

}  // namespace bombsight
