#include "console/status_line.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "console/platform_console.h"
#include "console/status_line_platform.h"

namespace bombsight {
namespace {

// The search thread opens, pauses and closes the line and writes around it; the status thread
// draws it. The mutex keeps them from meeting on the terminal. It is recursive because a write
// that fails inside a gap closes the line on its way out.
std::recursive_mutex mutex;
// Read without the mutex by every console write, which the search thread alone makes.
std::atomic<bool> opened = false;
bool shown = false;
// The columns of the line shown, as drawn: the terminal may have been narrowed under it since.
std::size_t shown_columns = 0;
// The last text drawn, drawn again after a write that erased it.
std::array<char, longest_terminal_line> last_text;
std::size_t last_length = 0;
bool paused = false;
// Whether standard output's last write to the terminal ended its line.
bool at_line_start = true;
bool output_is_terminal = false;

void erase() {
  if (!shown) return;
  erase_terminal_line(shown_columns);
  shown = false;
  shown_columns = 0;
}

bool may_draw() { return opened && !paused && at_line_start; }

// Draws the text, cut to the terminal's width. The last column stays free: a line that fills it
// leaves some terminals about to wrap, and the next line would then start one row too low.
void draw(std::string_view text) {
  const int width = terminal_width();
  const std::size_t room = width > 0 ? static_cast<std::size_t>(width - 1) : 79;
  text = text.substr(0, std::min(room, longest_terminal_line));
  draw_terminal_line(text, shown ? shown_columns : 0);
  shown = true;
  shown_columns = text.size();
}

}  // namespace

bool open_status_line() {
  // Standard output into a pipe may come back to the terminal by another way (through tee, a
  // pager) at any moment, where no status line must stand in its way.
  if (!is_terminal(stderr) || is_pipe(stdout)) return false;
  std::lock_guard lock(mutex);
  output_is_terminal = is_terminal(stdout);
  at_line_start = true;
  opened = true;
  return true;
}

void show_status_line(std::string_view text) {
  std::lock_guard lock(mutex);
  last_length = std::min(text.size(), last_text.size());
  std::copy_n(text.begin(), last_length, last_text.begin());
  if (may_draw()) draw(text);
}

void close_status_line() {
  std::lock_guard lock(mutex);
  erase();
  opened = false;
}

void pause_status_line() {
  std::lock_guard lock(mutex);
  erase();
  paused = true;
}

void resume_status_line() {
  std::lock_guard lock(mutex);
  paused = false;
  // An answer typed at the prompt was echoed with its line end; one read from elsewhere was not,
  // and the prompt's line stays open.
  if (echoes_typed_lines(stdin)) at_line_start = true;
}

StatusLineGap::StatusLineGap(std::FILE* out, std::string_view text) {
  // Only the terminal needs the gap: output to a file or a pipe does not meet the line. Standard
  // error is the line's own terminal.
  const bool on_terminal = (out == stdout && output_is_terminal) || out == stderr;
  if (!opened.load(std::memory_order_relaxed) || !on_terminal) return;
  mutex.lock();
  holds_ = true;
  redraw_ = shown;
  erase();
  if (out == stdout && !text.empty()) at_line_start = text.back() == '\n';
}

StatusLineGap::~StatusLineGap() {
  if (!holds_) return;
  // Below the line just written, at once: progress lines that come often would otherwise keep
  // the status line off the screen most of the time.
  if (redraw_ && may_draw()) draw(std::string_view(last_text.data(), last_length));
  mutex.unlock();
}

}  // namespace bombsight
