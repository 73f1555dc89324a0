#pragma once

#include <string>

namespace bombsight {

// Whether `a` and `b` name the same file however they are spelled: their links followed, the
// files themselves compared (device and inode on POSIX, volume and file index on Windows). Two
// names of which neither exists yet are the same when they lead to the same place.
bool same_file(const std::string& a, const std::string& b);

}  // namespace bombsight
