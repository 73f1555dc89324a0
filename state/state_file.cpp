/*
 * Opens a state file and hands it to read_state() piece by piece, the file closing itself on
 * return.
 */
#include "state/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "files/native_path.h"

namespace bombsight {

std::optional<ReadState> read_state_at(const std::string& path, std::string& error,
                                       const ArrivalSink& sink) {
  error.clear();
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_file(path, "rb"), std::fclose);
  if (!file) {
    if (errno != ENOENT) error = std::strerror(errno);
    return std::nullopt;
  }
  TextLines lines([&file](char* to, std::size_t size, std::string& why) {
    const std::size_t n = std::fread(to, 1, size, file.get());
    // A short read may just be the end of the file; ferror() tells a failure apart, and only then
    // is a reason given.
    if (n < size && std::ferror(file.get())) why = std::strerror(errno);
    return n;
  });
  return read_state(lines, sink);
}

}  // namespace bombsight
