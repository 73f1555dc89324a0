#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "search/generator.h"

namespace bombsight {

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

 private:
  std::FILE* in_ = nullptr;
  bool at_start_ = false;
  std::vector<std::string> saved_;
  std::size_t next_ = 0;
  bool echo_ = false;
  std::vector<std::string> answers_;
};

// Asks for a positive size with `prompt` (a printf format with one "%s" for the default text)
// until it gets one. An empty answer, or end of input, takes `default_text`.
std::int32_t ask_size(DialogInput& in, std::FILE* out, const char* prompt,
                      const char* default_text);

// Asks for up to ten generator specifications and stores their texts in `run`, setting
// `run.generator_count`. An empty answer, one that starts with a control character, or end of
// input ends the dialog.
void ask_generators(DialogInput& in, std::FILE* out, RunSetup& run);

// The whole dialog: core size, target size and generators. `out` may be null: a dialog replayed
// only for the run it gives.
RunSetup run_dialog(DialogInput& in, std::FILE* out);

}  // namespace bombsight
