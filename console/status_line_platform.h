#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

// How the status line meets the platform's terminal: status_line_posix.cpp and
// status_line_windows.cpp. All of them act on standard error.
namespace bombsight {

// Whether `stream` is a terminal (a console, on Windows).
bool is_terminal(std::FILE* stream);

// Whether `stream` is a pipe (or a socket): its reader may be drawing on the same terminal.
bool is_pipe(std::FILE* stream);

// Whether `in` is a terminal that echoes what is typed at it, line ends included (a console with
// echo on, on Windows).
bool echoes_typed_lines(std::FILE* in);

// The width of standard error's terminal in columns, 0 if it cannot tell.
int terminal_width();

// The longest text draw_terminal_line() takes; a status line need not be any longer.
inline constexpr std::size_t longest_terminal_line = 255;

// Replaces the line the cursor is on with `text`, which fits in it and is no longer than
// longest_terminal_line, and leaves the cursor after it. Allocates nothing.
void draw_terminal_line(std::string_view text);

// Blanks the line the cursor is on and puts the cursor at its start.
void erase_terminal_line();

}  // namespace bombsight
