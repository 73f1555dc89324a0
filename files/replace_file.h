#pragma once

#include <string>
#include <string_view>

namespace bombsight {

// The temporary file that write_whole_file() writes before it takes `path`'s place: beside it, so
// that the rename stays within one file system.
std::string temporary_path_for(const std::string& path);

// Whether `path` can be replaced: creates its temporary file, as the write will, and removes it
// again. Returns why it cannot, or an empty string.
std::string check_whole_file_writable(const std::string& path);

// Writes `contents` to `path` whole or not at all: into the temporary file, flushed to the disk,
// then renamed over `path`. A crash at any moment leaves the old file or the new one, never a torn
// one. Returns why it failed, having removed the temporary file, or an empty string.
std::string write_whole_file(const std::string& path, std::string_view contents);

}  // namespace bombsight
