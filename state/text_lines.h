#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bombsight {

// Reads the next piece of a text into `to`, at most `size` bytes: how many, fewer only at the end
// or when the text cannot be read, which sets `error` to why.
using ReadPiece = std::function<std::size_t(char* to, std::size_t size, std::string& error)>;

// The lines of a state, from its text in memory or from wherever it is kept, a piece at a time, so
// that a state of any length is read in little memory.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  explicit TextLines(ReadPiece read) : read_(std::move(read)) {}

  // The next line with its line end, if it has one (only the last line may not); false at the
  // end, or when the text cannot be read (error() then says why). A line is valid until the next
  // call.
  bool next(std::string_view& line);
  const std::string& error() const { return error_; }
  // Lines given out so far.
  std::uint64_t count() const { return count_; }

 private:
  bool fill();

  std::string_view text_;
  ReadPiece read_;
  std::string buffer_;
  bool ended_ = false;
  std::uint64_t count_ = 0;
  std::string error_;
};

}  // namespace bombsight
