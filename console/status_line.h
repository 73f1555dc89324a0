#pragma once

#include <cstdio>
#include <string_view>

// The status line: one line of standard error's terminal (its console, on Windows) that a long
// search keeps up to date from a thread of its own. Everything else written to the terminal makes
// way for it: the line is erased first and only drawn again by the next show_status_line(), so the
// terminal ends up holding exactly what it would have held without it.
namespace bombsight {

// Opens the status line if standard error is a terminal and standard output no pipe; returns
// whether it did. Called on the search thread once standard output's last line is complete.
bool open_status_line();

// Draws `text`, printable ASCII, as the status line in place of the one shown, cut to the
// terminal's width. Draws nothing while the status line is closed or paused, nor while standard
// output leaves the terminal's cursor inside a line: after a break prompt whose answer did not
// come from the terminal, until the next line ends it. Allocates nothing.
void show_status_line(std::string_view text);

// Erases the status line for good. Every way the program ends goes through here, so nothing is
// left of the line after it.
void close_status_line();

// While the break prompt is up: the status line is erased and not drawn.
void pause_status_line();
void resume_status_line();

// Keeps the status line off the terminal while `text` is written to `out`, from its construction
// to its end, then draws it again below what was written. Writes to a terminal standard output
// must be flushed before it ends, so that the line is never drawn before what they wrote; a line
// written to standard error, which is the status line's terminal, starts where the status line
// did.
class StatusLineGap {
 public:
  StatusLineGap(std::FILE* out, std::string_view text);
  ~StatusLineGap();
  StatusLineGap(const StatusLineGap&) = delete;
  StatusLineGap& operator=(const StatusLineGap&) = delete;

  // Whether the write goes to the terminal while the status line is open, and must be flushed.
  bool holds() const { return holds_; }

 private:
  bool holds_ = false;
  bool redraw_ = false;
};

}  // namespace bombsight
