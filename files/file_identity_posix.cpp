/*
 * Tells files apart by the device and inode that stat() reports after following links, so two hard
 * links compare equal.
 */
#include <sys/stat.h>

#include "files/file_identity_platform.h"

namespace bombsight {

std::optional<std::pair<std::uint64_t, std::uint64_t>> identity_of(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return std::pair{static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace bombsight
