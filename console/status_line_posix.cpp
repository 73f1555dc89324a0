#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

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
constexpr std::string_view erase_line = "\r\033[K";

}  // namespace

bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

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

void draw_terminal_line(std::string_view text) {
  std::array<char, line_start.size() + longest_terminal_line + erase_to_end.size()> bytes;
  text = text.substr(0, longest_terminal_line);
  char* end = std::copy(line_start.begin(), line_start.end(), bytes.data());
  end = std::copy(text.begin(), text.end(), end);
  end = std::copy(erase_to_end.begin(), erase_to_end.end(), end);
  write_to_terminal(std::string_view(bytes.data(), static_cast<std::size_t>(end - bytes.data())));
}

void erase_terminal_line() { write_to_terminal(erase_line); }

}  // namespace bombsight
