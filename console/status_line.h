#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "console/status_line_platform.h"

// The status line: one line of standard error's terminal (its console, on Windows) that a long
// search keeps up to date from a thread of its own. Everything else written to the terminal makes
// way for it: the line is erased first and drawn again below what was written, so the terminal
// ends up holding exactly what it would have held without it.
namespace bombsight {

// The one object that owns the terminal's line and all it knows of the terminal, as ninja's
// LinePrinter does: the run makes one and hands it to the writes that may meet it (the search's
// progress lines, the run's Diagnostics) and to the thread that draws it. The search thread
// opens, pauses and closes it and writes around it; the status thread draws it.
class StatusLine {
 public:
  StatusLine() = default;
  // Erases the line: nothing of it outlives the run.
  ~StatusLine() { close(); }
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  // Opens the line if standard error is a terminal and standard output no pipe; returns whether
  // it did. Called on the search thread once standard output's last line is complete.
  bool open();

  // Draws `text`, printable ASCII, as the line in place of the one shown, cut to the terminal's
  // width. Draws nothing while the line is closed or paused, nor while the terminal's cursor stands
  // inside a line that standard output began: after a break prompt whose answer did not come from
  // the terminal, until the next line ends it. Allocates nothing. Any thread.
  void show(std::string_view text);

  // Erases the line for good. Any thread.
  void close();

  // While the break prompt is up: the line is erased and not drawn. The prompt is written between
  // the two, and leaves the cursor after its question unless the terminal echoed the answer.
  void pause();
  void resume();

  // Keeps the line off the terminal while `text` is written to `out`, from its construction to
  // its end, then draws it again below what was written. With no line, or for a write that does
  // not reach the terminal, it does nothing. A write to standard output on a terminal must be
  // flushed before it ends, so that the line is never drawn before what it wrote.
  class Gap {
   public:
    Gap(StatusLine* line, std::FILE* out, std::string_view text);
    ~Gap();
    Gap(const Gap&) = delete;
    Gap& operator=(const Gap&) = delete;

    // Whether the write goes to the terminal while the line is open, and must be flushed.
    bool holds() const { return line_ != nullptr; }
    // Whether the terminal's cursor stood at the start of a line when the gap opened, as far as
    // the line can tell: only what reached the terminal while it was open moved it elsewhere.
    bool at_line_start() const { return at_line_start_; }

   private:
    StatusLine* line_ = nullptr;
    bool redraw_ = false;
    bool at_line_start_ = true;
  };

 private:
  void erase();
  bool may_draw() const { return opened_ && !paused_ && at_line_start_; }
  void draw(std::string_view text);

  // Keeps the search thread's writes and the status thread's drawing from meeting on the
  // terminal. Recursive, because a write that fails inside a gap closes the line on its way out.
  std::recursive_mutex mutex_;
  // Read without the mutex by every write that may meet the line, all on the search thread.
  std::atomic<bool> opened_ = false;
  bool shown_ = false;
  // The columns of the line shown, as drawn: the terminal may have been narrowed under it since.
  std::size_t shown_columns_ = 0;
  // The last text drawn, drawn again after a write that erased it.
  std::array<char, longest_terminal_line> last_text_{};
  std::size_t last_length_ = 0;
  bool paused_ = false;
  // Whether the last write that reached the terminal ended its line.
  bool at_line_start_ = true;
  bool output_is_terminal_ = false;
};

}  // namespace bombsight
