#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/read_state.h"

// A state file read back whole: untrusted input, which read_state() then checks. files/ writes
// them.
namespace bombsight {

// The largest file read_whole_file() reads, and the largest state of format 1 or 2 read. A whole
// search's state is a few kilobytes; a slice's log (format 3), which grows with its progress lines,
// is read a piece at a time, whatever its length.
inline constexpr std::size_t largest_state_file = std::size_t{1} << 30;

// The whole file at `path`. Nothing when it cannot be read, with the reason in `error`, which
// stays empty when there is simply no such file.
std::optional<std::string> read_whole_file(const std::string& path, std::string& error);

// The state in the file at `path`, read a piece at a time (read_state()). Nothing when the file
// cannot be opened, with the reason in `error`, which stays empty when there is simply no such
// file.
std::optional<ReadState> read_state_at(const std::string& path, std::string& error,
                                       const ArrivalSink& sink = {});

}  // namespace bombsight
