#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "console/status_line_platform.h"

namespace bombsight {
namespace {

// One write for the whole change, so the terminal never shows half of it. A break key's signal
// may cut it short, and then the rest follows.
void write_to_terminal(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDERR_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Back to the start of the line; everything from the cursor to its end erased.
constexpr std::string_view line_start = "\r";
constexpr std::string_view erase_to_end = "\033[K";
// Everything from the cursor to the end of the screen erased: the rows of a line that the
// terminal wrapped anew when it was narrowed, which are the last on the screen.
constexpr std::string_view erase_below = "\033[J";

// Room for "\033[" with up to ten digits and "A".
using RowsUp = std::array<char, 16>;

// Where the status line shown began: the start of its row, or of the first of the rows that the
// terminal wrapped it onto. Returns the bytes' end.
char* to_line_start(char* out, std::size_t shown_columns) {
  out = std::copy(line_start.begin(), line_start.end(), out);
  const std::size_t above = rows_of(shown_columns, terminal_width()) - 1;
  if (above == 0) return out;
  RowsUp up;
  const int length = std::snprintf(up.data(), up.size(), "\033[%zuA", above);
  return std::copy_n(up.data(), length, out);
}

}  // namespace

bool is_pipe(std::FILE* stream) {
  struct stat info = {};
  return fstat(fileno(stream), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

bool echoes_typed_lines(std::FILE* in) {
  termios settings = {};
  return tcgetattr(fileno(in), &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

int terminal_width() {
  winsize size = {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void draw_terminal_line(std::string_view text, std::size_t shown_columns) {
  std::array<char, line_start.size() + sizeof(RowsUp) + erase_below.size() + longest_terminal_line +
                       erase_to_end.size()>
      bytes;
  text = text.substr(0, longest_terminal_line);
  char* start = to_line_start(bytes.data(), shown_columns);
  // A line wrapped anew leaves rows below its first: they go before the new text is drawn.
  if (start != bytes.data() + line_start.size()) {
    start = std::copy(erase_below.begin(), erase_below.end(), start);
  }
  char* end = std::copy(text.begin(), text.end(), start);
  end = std::copy(erase_to_end.begin(), erase_to_end.end(), end);
  write_to_terminal(std::string_view(bytes.data(), static_cast<std::size_t>(end - bytes.data())));
}

void erase_terminal_line(std::size_t shown_columns) {
  std::array<char, line_start.size() + sizeof(RowsUp) + erase_below.size()> bytes;
  char* end = to_line_start(bytes.data(), shown_columns);
  const std::string_view erase =
      end == bytes.data() + line_start.size() ? erase_to_end : erase_below;
  end = std::copy(erase.begin(), erase.end(), end);
  write_to_terminal(std::string_view(bytes.data(), static_cast<std::size_t>(end - bytes.data())));
}

}  // namespace bombsight
