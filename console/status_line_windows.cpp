#include <io.h>
#include <windows.h>

#include <algorithm>

#include "console/status_line_platform.h"

namespace bombsight {
namespace {

HANDLE error_console() { return GetStdHandle(STD_ERROR_HANDLE); }

// The console's width and the row its cursor is on, or false if standard error is no console.
bool cursor_row(SHORT& width, SHORT& row) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(error_console(), &info)) return false;
  width = info.dwSize.X;
  row = info.dwCursorPosition.Y;
  return true;
}

// Blanks `count` cells of `row` from column `from` on, leaving the cursor where it is.
void blank(SHORT row, SHORT from, SHORT count) {
  DWORD written;
  if (count > 0) FillConsoleOutputCharacterA(error_console(), ' ', count, {from, row}, &written);
}

// A console narrowed under the line shown wraps it anew onto the rows down to the cursor's: blanks
// those above the cursor's row and returns the row where the line began.
SHORT blank_rows_above(SHORT row, SHORT width, std::size_t shown_columns) {
  const auto above = static_cast<SHORT>(
      std::min<std::size_t>(rows_of(shown_columns, width) - 1, static_cast<std::size_t>(row)));
  for (SHORT r = static_cast<SHORT>(row - above); r < row; ++r) blank(r, 0, width);
  return static_cast<SHORT>(row - above);
}

}  // namespace

bool is_pipe(std::FILE* stream) {
  return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)))) == FILE_TYPE_PIPE;
}

bool echoes_typed_lines(std::FILE* in) {
  DWORD mode;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(in))), &mode) != 0 &&
         (mode & ENABLE_ECHO_INPUT) != 0;
}

int terminal_width() {
  SHORT width, row;
  return cursor_row(width, row) ? width : 0;
}

// The console is drawn through its own functions rather than escape sequences, which only
// consoles of Windows 10 and later understand, and then only when asked to.
void draw_terminal_line(std::string_view text, std::size_t shown_columns) {
  SHORT width, row;
  if (!cursor_row(width, row)) return;
  row = blank_rows_above(row, width, shown_columns);
  SetConsoleCursorPosition(error_console(), {0, row});
  DWORD written;
  WriteConsoleA(error_console(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  const SHORT length = static_cast<SHORT>(text.size());
  blank(row, length, static_cast<SHORT>(width - length));
}

void erase_terminal_line(std::size_t shown_columns) {
  SHORT width, row;
  if (!cursor_row(width, row)) return;
  row = blank_rows_above(row, width, shown_columns);
  blank(row, 0, width);
  SetConsoleCursorPosition(error_console(), {0, row});
}

}  // namespace bombsight
