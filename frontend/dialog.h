#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "search/generator.h"

namespace bombsight {

class Diagnostics;

// Where the dialog's answers come from, a stream or the answers of an earlier run, and the record
// of every answer read: what a saved search keeps to show the same dialog again.
class DialogInput {
 public:
  // Reads `in`; should it end before a first answer, `if_empty` are given instead.
  explicit DialogInput(std::FILE* in, std::vector<std::string> if_empty = {})
      : in_(in), saved_(std::move(if_empty)) {}
  // Gives `answers` in turn, then ends as an input with nothing more does. With `echo`, each is
  // written after its prompt, as a terminal shows what is typed.
  DialogInput(std::vector<std::string> answers, bool echo)
      : saved_(std::move(answers)), echo_(echo) {}

  // Has the first read of the stream look at how it begins (read_line()'s `at_start`): a stream
  // that a player's editor saved.
  void look_at_start() { at_start_ = in_ != nullptr; }

  // Reads one answer into `buffer` as read_line() does, and writes it to `out` when echoing.
  bool read(std::span<char> buffer, std::FILE* out);
  // Every answer read so far, each as far as its first NUL: all the dialog looks at.
  const std::vector<std::string>& answers() const { return answers_; }
  // Whether the answers are the given ones rather than the stream's.
  bool replayed() const { return in_ == nullptr; }
  // Whether the terminal's cursor stands at the start of a line after the last answer read: its
  // line end typed at a terminal that echoes it or echoed here, or a note written since. If
  // not, the prompt's line is still open there.
  bool at_line_start() const;
  // A note has been written after the last answer.
  void noted() { noted_ = true; }

 private:
  std::FILE* in_ = nullptr;
  bool at_start_ = false;
  std::vector<std::string> saved_;
  std::size_t next_ = 0;
  bool echo_ = false;
  bool noted_ = false;
  std::vector<std::string> answers_;
};

// With `notes`, the dialog tells the person at a terminal what it made of an answer that it could
// misread or that cannot work, under the answer's prompt (Diagnostics::note(), so that nothing
// changes where standard error is no terminal); what it reads is the same with notes or without.

// Asks for a positive size with `prompt` (a printf format with one "%s" for the default text)
// until it gets one. An empty answer, or end of input, takes `default_text`. The prompt's words
// before its colon name the size in the notes.
std::int32_t ask_size(DialogInput& in, std::FILE* out, const char* prompt, const char* default_text,
                      Diagnostics* notes = nullptr);

// Asks for up to ten generator specifications and stores their texts in `run`, setting
// `run.generator_count`. An empty answer, one that starts with a control character, or end of
// input ends the dialog. Each answer's expressions are checked as it is read, and one that can
// never be evaluated is said at once; the texts are stored all the same.
void ask_generators(DialogInput& in, std::FILE* out, RunSetup& run, Diagnostics* notes = nullptr);

// The whole dialog: core size, target size and generators. `out` may be null: a dialog replayed
// only for the run it gives.
RunSetup run_dialog(DialogInput& in, std::FILE* out, Diagnostics* notes = nullptr);

}  // namespace bombsight
