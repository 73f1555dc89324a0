#pragma once

#include <cstdio>

namespace bombsight {

// Hands what `file` holds to the disk, past the system's caches: flush_to_disk_posix.cpp and
// flush_to_disk_windows.cpp. Returns false and leaves errno set if it could not.
bool flush_to_disk(std::FILE* file);

}  // namespace bombsight
