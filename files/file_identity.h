#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace bombsight {

// A file itself, whatever its names: device and inode on POSIX, volume and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The place that a name leads to once its links are followed, whether or not a file is there yet:
// the folder it is in and its name there, and the file itself when there is one.
struct FilePlace {
  std::optional<FileIdentity> file;
  std::optional<FileIdentity> folder;  // none if the folder does not exist
  std::string name;                    // the last name, as the system spells it
  std::string path;                    // in full, to compare names whose folder does not exist
};

FilePlace place_of(const std::string& name);

// Whether two places are one however their names were spelled (`./x`, an absolute path, a folder
// reached through a link, `a/../x`; on Windows also in other case, with trailing dots or blanks,
// `\\?\` or 8.3 names): the same file where there is one, else the same name in the same folder,
// compared as the system compares names.
bool same_place(const FilePlace& a, const FilePlace& b);
bool same_place(const std::string& a, const std::string& b);

}  // namespace bombsight
