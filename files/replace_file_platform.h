#pragma once

#include <string>
#include <string_view>

// How a file is written whole on each platform: replace_file_posix.cpp and
// replace_file_windows.cpp.
namespace bombsight {

// Writes `contents` to `temporary`, hands it to the disk past the system's caches, and renames it
// over `path`. A call cut short by a signal is made again: the file is still to be written.
// Returns why it failed, having removed `temporary`, or an empty string.
std::string replace_through(const std::string& temporary, const std::string& path,
                            std::string_view contents);

}  // namespace bombsight
