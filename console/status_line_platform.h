#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

// How the status line meets the platform's terminal: status_line_posix.cpp and
// status_line_windows.cpp. All of them act on standard error.
namespace bombsight {

// Whether `stream` is a pipe (or a socket): its reader may be drawing on the same terminal.
bool is_pipe(std::FILE* stream);

// Whether `in` is a terminal that echoes what is typed at it, line ends included (a console with
// echo on, on Windows).
bool echoes_typed_lines(std::FILE* in);

// The width of standard error's terminal in columns, 0 if it cannot tell.
int terminal_width();

// The longest text draw_terminal_line() takes; a status line need not be any longer.
inline constexpr std::size_t longest_terminal_line = 255;

// Replaces the status line shown, `shown_columns` wide when it was drawn (0: none), with `text`,
// which fits in the terminal's width and is no longer than longest_terminal_line, and leaves the
// cursor after it. Allocates nothing.
void draw_terminal_line(std::string_view text, std::size_t shown_columns);

// Blanks the status line shown, `shown_columns` wide when it was drawn, and puts the cursor where
// it began.
void erase_terminal_line(std::size_t shown_columns);

// The rows that a line of `columns` characters takes once a terminal `width` columns wide has
// wrapped it anew: a terminal narrowed under a line shown reflows it onto the rows below, and
// all of them must go when the line does.
inline std::size_t rows_of(std::size_t columns, int width) {
  if (width <= 0 || columns <= static_cast<std::size_t>(width)) return 1;
  return (columns + static_cast<std::size_t>(width) - 1) / static_cast<std::size_t>(width);
}

}  // namespace bombsight
