#include "console/line_input.h"

#include <cstddef>

#include "console/output.h"
#include "console/platform_console.h"
#include "console/stop_hook.h"

namespace bombsight {

bool read_line(std::FILE* in, std::span<char> buffer) {
  flush_output(stdout);
  if (buffer.empty()) return false;
  std::size_t length = 0;
  while (length + 1 < buffer.size()) {
    int c = read_char(in);
    if (c == EOF) break;
    if (c == '\r') {
      int next = read_char(in);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, in);
      }
    }
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  // A stop signal cuts a read short rather than let it wait for the player.
  take_pending_stop();
  if (length == 0) return false;
  buffer[length] = '\0';
  return true;
}

}  // namespace bombsight
