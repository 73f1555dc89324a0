#pragma once

#include <optional>
#include <string>
#include <string_view>

// A state file read back whole: untrusted input, which read_state() then checks. files/ writes
// them.
namespace bombsight {

// The largest file read_whole_file() reads. A whole search's state is a few kilobytes; a slice's
// grows with its progress lines, some 60 bytes each, of which a search that keeps finding better
// candidates can print millions.
inline constexpr std::size_t largest_state_file = std::size_t{1} << 30;

// The whole file at `path`. Nothing when it cannot be read, with the reason in `error`, which
// stays empty when there is simply no such file.
std::optional<std::string> read_whole_file(const std::string& path, std::string& error);

}  // namespace bombsight
