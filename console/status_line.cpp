#include "console/status_line.h"

#include <algorithm>

#include "console/platform_console.h"

namespace bombsight {

void StatusLine::erase() {
  if (!shown_) return;
  erase_terminal_line(shown_columns_);
  shown_ = false;
  shown_columns_ = 0;
}

// Draws the text, cut to the terminal's width. The last column stays free: a line that fills it
// leaves some terminals about to wrap, and the next line would then start one row too low.
void StatusLine::draw(std::string_view text) {
  const int width = terminal_width();
  const std::size_t room = width > 0 ? static_cast<std::size_t>(width - 1) : 79;
  text = text.substr(0, std::min(room, longest_terminal_line));
  draw_terminal_line(text, shown_ ? shown_columns_ : 0);
  shown_ = true;
  shown_columns_ = text.size();
}

bool StatusLine::open() {
  // Standard output into a pipe may come back to the terminal by another way (through tee, a
  // pager) at any moment, where no status line must stand in its way.
  if (!is_terminal(stderr) || is_pipe(stdout)) return false;
  std::lock_guard lock(mutex_);
  output_is_terminal_ = is_terminal(stdout);
  at_line_start_ = true;
  opened_ = true;
  return true;
}

void StatusLine::show(std::string_view text) {
  std::lock_guard lock(mutex_);
  last_length_ = std::min(text.size(), last_text_.size());
  std::copy_n(text.begin(), last_length_, last_text_.begin());
  if (may_draw()) draw(text);
}

void StatusLine::close() {
  std::lock_guard lock(mutex_);
  erase();
  opened_ = false;
}

void StatusLine::pause() {
  std::lock_guard lock(mutex_);
  erase();
  paused_ = true;
}

void StatusLine::resume() {
  std::lock_guard lock(mutex_);
  paused_ = false;
  // The prompt's question was left open on the terminal; an answer typed there was echoed with
  // its line end, one read from elsewhere was not, and the question's line stays open.
  if (output_is_terminal_) at_line_start_ = echoes_typed_lines(stdin);
}

StatusLine::Gap::Gap(StatusLine* line, std::FILE* out, std::string_view text) {
  // Only the terminal needs the gap: output to a file or a pipe does not meet the line. Standard
  // error is the line's own terminal.
  if (line == nullptr || !line->opened_.load(std::memory_order_relaxed)) return;
  if (out != stderr && (out != stdout || !line->output_is_terminal_)) return;
  line->mutex_.lock();
  line_ = line;
  redraw_ = line->shown_;
  at_line_start_ = line->at_line_start_;
  line->erase();
  if (!text.empty()) line->at_line_start_ = text.back() == '\n';
}

StatusLine::Gap::~Gap() {
  if (line_ == nullptr) return;
  // Below the line just written, at once: progress lines that come often would otherwise keep
  // the status line off the screen most of the time.
  if (redraw_ && line_->may_draw()) {
    line_->draw(std::string_view(line_->last_text_.data(), line_->last_length_));
  }
  line_->mutex_.unlock();
}

}  // namespace bombsight
