#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace bombsight {

// The lines of a state, from its text in memory or from its file a piece at a time, so that a file
// of any length is read in little memory.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  explicit TextLines(std::FILE* file) : file_(file) {}

  // The next line with its line end, if it has one (only the last line may not); false at the
  // end, or when the file cannot be read (error() then says why). A line is valid until the next
  // call.
  bool next(std::string_view& line);
  const std::string& error() const { return error_; }
  // Lines given out so far.
  std::uint64_t count() const { return count_; }

 private:
  bool fill();

  std::string_view text_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool ended_ = false;
  std::uint64_t count_ = 0;
  std::string error_;
};

}  // namespace bombsight
