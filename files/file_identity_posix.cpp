#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "files/file_identity_platform.h"

namespace bombsight {

std::optional<FileIdentity> identity_of(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

FolderAndName folder_and_name(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path name = path;
  // The folder as spelled: the system resolves its links and "..", and so names the folder
  // reached, which a lexical reading of "link/.." would not.
  const fs::path folder = name.parent_path();
  FolderAndName split{folder.empty() ? std::string(1, '.') : folder.string(),
                      name.filename().string(), ""};
  std::error_code error;
  split.full = fs::weakly_canonical(fs::absolute(name, error), error).string();
  if (error) split.full = fs::absolute(name, error).lexically_normal().string();
  return split;
}

bool same_name(const std::string& a, const std::string& b) { return a == b; }

}  // namespace bombsight
