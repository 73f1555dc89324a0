#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/read_state.h"

// A state file read back whole: untrusted input, which read_state() then checks. files/ writes
// them.
namespace bombsight {

// The whole file at `path`, at most largest_state_file bytes. Nothing when it cannot be read, with
// the reason in `error`, which stays empty when there is simply no such file.
std::optional<std::string> read_whole_file(const std::string& path, std::string& error);

// The state in the file at `path`, read a piece at a time (read_state()). Nothing when the file
// cannot be opened, with the reason in `error`, which stays empty when there is simply no such
// file.
std::optional<ReadState> read_state_at(const std::string& path, std::string& error,
                                       const ArrivalSink& sink = {});

}  // namespace bombsight
