#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/replace_file_platform.h"

namespace bombsight {
namespace {

// A stop signal may cut a call short: the file is still to be written.
template <typename Call>
auto retrying(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

std::string failure(const std::string& temporary) {
  const std::string why = std::strerror(errno);
  unlink(temporary.c_str());
  return why;
}

}  // namespace

std::string replace_through(const std::string& temporary, const std::string& path,
                            std::string_view contents) {
  const int fd = retrying(
      [&] { return open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); });
  if (fd < 0) return std::strerror(errno);
  for (std::size_t written = 0; written < contents.size();) {
    const ssize_t n =
        retrying([&] { return write(fd, contents.data() + written, contents.size() - written); });
    if (n < 0) {
      close(fd);
      return failure(temporary);
    }
    written += static_cast<std::size_t>(n);
  }
  if (retrying([&] { return fsync(fd); }) != 0) {
    close(fd);
    return failure(temporary);
  }
  if (close(fd) != 0 && errno != EINTR) return failure(temporary);
  // Flushing the folder too would make the rename itself last through a power cut, at the cost of
  // a second flush; without it, a power cut soon after a save can only bring back the state before.
  if (rename(temporary.c_str(), path.c_str()) != 0) return failure(temporary);
  return "";
}

}  // namespace bombsight
