#include "console/line_input.h"

#include <cstddef>

namespace bombsight {

bool read_line(std::FILE* in, std::span<char> buffer) {
  std::fflush(stdout);
  if (buffer.empty()) return false;
  std::size_t length = 0;
  while (length + 1 < buffer.size()) {
    int c = std::getc(in);
    if (c == EOF) break;
    if (c == '\r') {
      int next = std::getc(in);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, in);
      }
    }
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (length == 0) return false;
  buffer[length] = '\0';
  return true;
}

}  // namespace bombsight
