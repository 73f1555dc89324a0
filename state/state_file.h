#pragma once

#include <optional>
#include <string>
#include <string_view>

// Files that must survive a crash or a power loss at any moment: state_file.cpp reads them,
// state_file_posix.cpp and state_file_windows.cpp write them.
namespace bombsight {

// The largest file read_whole_file() reads. A whole search's state is a few kilobytes; a slice's
// grows with its progress lines, some 60 bytes each, of which a search that keeps finding better
// candidates can print millions.
inline constexpr std::size_t largest_state_file = std::size_t{1} << 30;

// The whole file at `path`. Nothing when it cannot be read, with the reason in `error`, which
// stays empty when there is simply no such file.
std::optional<std::string> read_whole_file(const std::string& path, std::string& error);

// Replaces the file at `path` by one that holds `contents`, so that a reader finds the old
// contents or the new, never a mix, whenever the program or the machine stops: the contents go to
// a temporary file beside it, are flushed to disk, and the temporary file is then renamed over it.
// Returns why that failed, or an empty string.
std::string replace_file(const std::string& path, std::string_view contents);

// Whether replace_file() can write at `path`: makes its temporary file and removes it again.
// Returns why not, or an empty string.
std::string check_replaceable(const std::string& path);

// The temporary file beside `path` that replace_file() writes first.
inline std::string temporary_path(const std::string& path) { return path + ".tmp"; }

}  // namespace bombsight
