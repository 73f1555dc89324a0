#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// How each platform names a file itself: file_identity_posix.cpp and file_identity_windows.cpp.
namespace bombsight {

// The file that `path` names, its links followed; nothing if there is none.
std::optional<std::pair<std::uint64_t, std::uint64_t>> identity_of(const std::string& path);

}  // namespace bombsight
