#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace bombsight {

// How a run ended. Every end of the program but one by a signal is one of these, and end_run()
// ends the program in one place with it.
enum class RunEnd {
  answered,          // --help or --version answered, no dialog, or --count: status 0
  bad_command_line,  // an option or value that cannot be read, no dialog: status 2
  completed,         // every candidate tried and the ranking printed: status 0
  player_quit,       // "q", end of input or a NUL answer at the break prompt: status 0
  expression_error,  // a text failed to evaluate in the search: status 1
  no_core_memory,    // the core could not be allocated: status 1
  out_of_memory,     // memory ran out anywhere else: status 1
  output_failed,     // standard output could not be written: status 1
  utf16_input,       // standard input is UTF-16 text, which the dialog cannot read: status 1
  state_refused,     // the answers are not those of the saved state (text: the line): status 1
  state_not_kept,    // the ranking is printed, but its state could not be saved: status 1
  report_failed,     // the page of --report cannot be written: status 1
};

// How a run ended, with what the line that says so needs. It holds its own text, in a fixed
// buffer, so that it outlives whatever made it and the end of the run needs no heap.
struct RunOutcome {
  RunEnd end = RunEnd::completed;
  int write_error = 0;       // output_failed: errno of the write
  bool reader_gone = false;  // output_failed: the pipe's reader has gone

  // An end with a text: expression_error, the text that failed; bad_command_line, what is wrong
  // with it; state_refused, the whole line; report_failed, which file and why. A text too long
  // for the buffer is cut.
  static RunOutcome with_text(RunEnd end, std::string_view text) {
    RunOutcome outcome{.end = end};
    copy_cut(text, outcome.text_);
    return outcome;
  }
  const char* text() const { return text_.data(); }

  // Whole lines written after the outcome's own: `note` for the person at a terminal alone (where
  // an expression failed, and why), `also` wherever standard error goes. Cut as the text is.
  RunOutcome& with_lines_after(std::string_view note, std::string_view also) {
    copy_cut(note, note_);
    copy_cut(also, also_);
    return *this;
  }
  const char* note() const { return note_.data(); }
  const char* also() const { return also_.data(); }

  // Room for two paths of the longest kind and the words around them.
  std::array<char, 9000> text_{};
  std::array<char, 1024> note_{};
  std::array<char, 4608> also_{};

 private:
  template <std::size_t size>
  static void copy_cut(std::string_view text, std::array<char, size>& to) {
    const std::size_t length = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), length, to.begin());
    to[length] = '\0';
  }
};

// The line that ends a run whose text failed to evaluate, with the text in place of "%s".
inline constexpr const char* expression_error_format = "Expression error: \"%s\"\n";

// Thrown to end a run from deep inside it, at a console write, a read or the break prompt: the
// player quit, standard output could not be written, or standard input is UTF-16. Only the run's
// owner catches it. It is no std::exception, so that nothing on the way takes it for a failure it
// could recover from.
struct RunStopped {
  RunOutcome outcome;
};

}  // namespace bombsight
