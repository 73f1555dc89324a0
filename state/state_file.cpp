#include "state/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace bombsight {

std::optional<std::string> read_whole_file(const std::string& path, std::string& error) {
  error.clear();
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  if (!file) {
    if (errno != ENOENT) error = std::strerror(errno);
    return std::nullopt;
  }
  std::string contents;
  char buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    contents.append(buffer, n);
    if (contents.size() > largest_state_file) {
      error = "it is far too large for a state";
      return std::nullopt;
    }
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.get())) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  return contents;
}

std::optional<ReadState> read_state_at(const std::string& path, std::string& error,
                                       const ArrivalSink& sink) {
  error.clear();
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  if (!file) {
    if (errno != ENOENT) error = std::strerror(errno);
    return std::nullopt;
  }
  TextLines lines([&file](char* to, std::size_t size, std::string& why) {
    const std::size_t n = std::fread(to, 1, size, file.get());
    if (n < size && std::ferror(file.get())) why = std::strerror(errno);
    return n;
  });
  return read_state(lines, sink);
}

}  // namespace bombsight
