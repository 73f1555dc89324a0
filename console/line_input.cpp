#include "console/line_input.h"

#include <cstddef>
#include <string_view>

#include "console/output.h"
#include "console/platform_console.h"
#include "console/run_end.h"
#include "console/stop_hook.h"

namespace bombsight {
namespace {

enum class Start { undecided, text, utf8_mark, utf16_mark };

// What the first bytes of an input say of it, once they say it.
Start start_of(std::string_view first) {
  constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
  if (first == utf8_mark) return Start::utf8_mark;
  if (first == "\xFF\xFE" || first == "\xFE\xFF") return Start::utf16_mark;
  if (utf8_mark.starts_with(first) || first == "\xFF" || first == "\xFE") return Start::undecided;
  return Start::text;
}

}  // namespace

bool read_line(std::FILE* in, std::span<char> buffer, bool at_start) {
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
    if (at_start) {
      switch (start_of(std::string_view(buffer.data(), length))) {
        case Start::undecided:
          break;
        case Start::text:
          at_start = false;
          break;
        case Start::utf8_mark:
          // The line starts after it, with the whole buffer to fill.
          at_start = false;
          length = 0;
          continue;
        case Start::utf16_mark:
          throw RunStopped{{.end = RunEnd::utf16_input}};
      }
    }
    if (c == '\n') break;
  }
  // A stop signal cuts a read short rather than let it wait for the player.
  take_pending_stop();
  if (length == 0) return false;
  buffer[length] = '\0';
  return true;
}

}  // namespace bombsight
