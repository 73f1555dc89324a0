#include "files/file_target.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/native_path.h"

namespace bombsight {

FileTarget resolve_target(const std::string& path) {
  namespace fs = std::filesystem;
  FileTarget target;
  // A stream is written into by the name given: the system's own links to one, such as
  // /dev/stdout's to /proc/self/fd/1 and on to a pipe, lead nowhere as names.
  std::error_code followed;
  const fs::file_type type = fs::status(native_path(path), followed).type();
  if (!followed && (type == fs::file_type::fifo || type == fs::file_type::character)) {
    target.path = path;
    target.kind = FileTarget::Kind::stream;
    return target;
  }
  fs::path at = native_path(path);
  // The systems' own limit on the links of one name: a loop is an error, not a hang.
  for (int links = 0;; ++links) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(at, error);
    if (error && error != std::errc::no_such_file_or_directory) {
      target.error = error.message();
      return target;
    }
    if (status.type() != fs::file_type::symlink) {
      target.path = name_of(at);
      switch (status.type()) {
        case fs::file_type::not_found:
          target.kind = FileTarget::Kind::missing;
          break;
        case fs::file_type::regular:
          target.kind = FileTarget::Kind::regular;
          break;
        case fs::file_type::fifo:
        case fs::file_type::character:
          target.kind = FileTarget::Kind::stream;
          break;
        case fs::file_type::directory:
          target.kind = FileTarget::Kind::directory;
          break;
        default:
          target.kind = FileTarget::Kind::other;
      }
      return target;
    }
    if (links == 40) {
      target.error = std::strerror(ELOOP);
      return target;
    }
    fs::path next = fs::read_symlink(at, error);
    if (error) {
      target.error = error.message();
      return target;
    }
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
}

}  // namespace bombsight
