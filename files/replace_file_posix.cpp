#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/break_hook.h"
#include "console/stop_hook.h"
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

std::string error_text() { return std::strerror(errno); }

}  // namespace

std::string create_temporary_beside(const std::string& target, std::string& temporary,
                                    NativeFile& file) {
  std::string name = target + ".XXXXXX";
  const int fd = retrying([&] { return mkostemp(name.data(), O_CLOEXEC); });
  if (fd < 0) return error_text();
  // mkstemp makes it readable by its owner alone; the file it replaces would be readable as umask
  // allows.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  temporary = name;
  file = fd;
  return "";
}

std::string write_all(NativeFile file, std::string_view bytes) {
  const int fd = static_cast<int>(file);
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t n =
        retrying([&] { return write(fd, bytes.data() + written, bytes.size() - written); });
    if (n < 0) return error_text();
    written += static_cast<std::size_t>(n);
  }
  return "";
}

std::string flush_and_close(NativeFile file) {
  const int fd = static_cast<int>(file);
  if (retrying([&] { return fsync(fd); }) != 0) {
    const std::string why = error_text();
    close(fd);
    return why;
  }
  if (close(fd) != 0 && errno != EINTR) return error_text();
  return "";
}

void close_file(NativeFile file) { close(static_cast<int>(file)); }

std::string rename_over(const std::string& from, const std::string& to) {
  // Flushing the folder too would make the rename itself last through a power cut, at the cost of
  // a second flush; without it, a power cut soon after a save can only bring back the state before.
  if (rename(from.c_str(), to.c_str()) != 0) return error_text();
  return "";
}

void remove_file(const std::string& path) { unlink(path.c_str()); }

std::string write_into_stream(const std::string& path, std::string_view bytes) {
  // Opened without waiting: a FIFO that nobody reads yet would hold the program in open() for as
  // long as nobody comes, deaf to the break key, whose signal restarts the call.
  int fd;
  while ((fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)) < 0) {
    if (errno == EINTR) continue;
    if (errno != ENXIO) return error_text();
    if (break_key_pending() || stop_signal_pending()) return "nothing came to read it";
    const timespec a_while{0, 50'000'000};
    nanosleep(&a_while, nullptr);
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const std::string why = error_text();
    close(fd);
    return why;
  }
  std::string why = write_all(fd, bytes);
  if (close(fd) != 0 && errno != EINTR && why.empty()) why = error_text();
  return why;
}

std::string check_stream_writable(const std::string& path) {
  // Opening a FIFO would wait for its reader, who may come only for the page.
  if (access(path.c_str(), W_OK) != 0) return error_text();
  return "";
}

std::string append_at_end(const std::string& path, std::uint64_t expected_size,
                          std::string_view bytes) {
  const int fd = retrying([&] { return open(path.c_str(), O_WRONLY | O_CLOEXEC); });
  if (fd < 0) return error_text();
  struct stat status {};
  if (fstat(fd, &status) != 0 || static_cast<std::uint64_t>(status.st_size) != expected_size) {
    close(fd);
    return "it was changed by another program";
  }
  std::string why;
  if (lseek(fd, static_cast<off_t>(expected_size), SEEK_SET) < 0) why = error_text();
  if (why.empty()) why = write_all(fd, bytes);
  if (why.empty() && retrying([&] { return fsync(fd); }) != 0) why = error_text();
  // What a failed write left would sit between the state and the next save's.
  if (!why.empty()) retrying([&] { return ftruncate(fd, static_cast<off_t>(expected_size)); });
  if (close(fd) != 0 && errno != EINTR && why.empty()) why = error_text();
  return why;
}

}  // namespace bombsight
