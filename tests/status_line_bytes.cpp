/*
 * Walks the bytes once, lifting each drawing or erasing of the line out of `rest`, while `shown`
 * remembers whether the latest one left text.
 */
#include "tests/status_line_bytes.h"

namespace bombsight {

Received split_status(std::string_view bytes) {
  constexpr std::string_view erase_to_end = "\033[K";
  Received received;
  bool shown = false;
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\r') {
      const std::size_t end = bytes.find(erase_to_end, i);
      // The erase must be the next control byte, so "\r\n" stays in `rest`.
      if (end != std::string_view::npos && bytes.find_first_of("\r\n\033", i + 1) == end) {
        const std::string_view text = bytes.substr(i + 1, end - i - 1);
        shown = !text.empty();
        if (shown) received.drawn.emplace_back(text);
        i = end + erase_to_end.size();
        continue;
      }
    }
    if (shown && bytes[i] != '\x03') received.written_over += bytes[i];
    received.rest += bytes[i++];
  }
  return received;
}

}  // namespace bombsight
