#include "state/text_lines.h"

namespace bombsight {
namespace {

constexpr std::size_t longest_line = std::size_t{1} << 20;

}  // namespace

bool TextLines::fill() {
  if (!read_ || ended_) return false;
  char piece[65536];
  const std::size_t n = read_(piece, sizeof piece, error_);
  if (n < sizeof piece) {
    ended_ = true;
    if (!error_.empty()) return false;
  }
  // What was given out before is no longer needed.
  buffer_.erase(0, buffer_.size() - text_.size());
  buffer_.append(piece, n);
  text_ = buffer_;
  return n > 0;
}

bool TextLines::next(std::string_view& line) {
  std::size_t end;
  while ((end = text_.find('\n')) == std::string_view::npos) {
    // No line of a state is this long: given out as it is, it is refused as damaged.
    if (text_.size() > longest_line || !fill()) break;
  }
  if (!error_.empty() || text_.empty()) return false;
  const std::size_t length = end == std::string_view::npos ? text_.size() : end + 1;
  line = text_.substr(0, length);
  text_.remove_prefix(length);
  ++count_;
  return true;
}

}  // namespace bombsight
