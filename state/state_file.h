#pragma once

#include <optional>
#include <string>

#include "state/read_state.h"

// A state file read back whole: untrusted input, which read_state() then checks. files/ writes
// them.
namespace bombsight {

// The state in the file at `path`, read a piece at a time (read_state()). Nothing when the file
// cannot be opened, with the reason in `error`, which stays empty when there is simply no such
// file.
std::optional<ReadState> read_state_at(const std::string& path, std::string& error,
                                       const ArrivalSink& sink = {});

}  // namespace bombsight
