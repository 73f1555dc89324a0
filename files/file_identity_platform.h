#pragma once

#include <optional>
#include <string>

#include "files/file_identity.h"

// How each platform names a file itself and compares names: file_identity_posix.cpp and
// file_identity_windows.cpp.
namespace bombsight {

// The file that `path` names, its links followed; nothing if there is none.
std::optional<FileIdentity> identity_of(const std::string& path);

// `path` spelled in full as the system reads it, split into its folder and its last name.
struct FolderAndName {
  std::string folder;
  std::string name;
  std::string full;
};
FolderAndName folder_and_name(const std::string& path);

// Whether two names in one folder name the same file: byte for byte on POSIX systems, without
// regard to case on Windows.
bool same_name(const std::string& a, const std::string& b);

}  // namespace bombsight
