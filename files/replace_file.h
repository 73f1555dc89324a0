#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/leftover_files.h"
#include "files/file_target.h"

namespace bombsight {

// Whether a FIFO, a character device or a terminal is written into (a report: the page goes to the
// pipe, the terminal, /dev/null) or refused (a state, which must be read back).
enum class Streams { write_into, refuse };

// Whether `path` can be written as write_whole_file() will: its links followed, a temporary file
// of a unique name made beside their target and removed again, or a stream checked for writing.
// Touches no other file. Returns why it cannot, or an empty string.
std::string check_whole_file_writable(const std::string& path, Streams streams);

// Writes `contents` to `path` whole or not at all: its links are followed, and the file they end
// at (or `path` itself) is replaced through a temporary file beside it, flushed to the disk, then
// renamed over it. A crash at any moment leaves the old file or the new one, never a torn one; a
// signal that ends the program removes the temporary file too. A stream, if `streams` allows, is
// written into: a FIFO once a reader has opened it, or never if the break key or a stop signal
// comes first. Returns why it failed, having removed the temporary file, or an empty string.
std::string write_whole_file(const std::string& path, std::string_view contents,
                             Streams streams = Streams::refuse);

// A file written whole in pieces, for contents too large to hold at once: nothing changes at
// `path` until commit() renames the finished temporary file over the target of its links.
class WholeFileWriter {
 public:
  explicit WholeFileWriter(const std::string& path);
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;
  // Removes the temporary file of a write not committed.
  ~WholeFileWriter();

  // Each returns why the write failed (and every later call fails too), or an empty string.
  std::string write(std::string_view bytes);
  std::string commit();

 private:
  void abandon();

  std::string target_;
  std::string temporary_;
  std::optional<LeftoverFile> leftover_;  // the temporary file, while it is there
  std::intptr_t file_ = -1;
  std::string error_;
};

// Adds `bytes` at the end of the regular file `path` (links followed), which must be
// `expected_size` bytes long, and hands them to the disk. A write that fails cuts the file back to
// `expected_size`. Returns why it failed, or an empty string.
std::string append_to_file(const std::string& path, std::uint64_t expected_size,
                           std::string_view bytes);

}  // namespace bombsight
