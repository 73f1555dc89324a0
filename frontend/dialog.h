#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/generator.h"

namespace bombsight {

class Diagnostics;

// What an answer of the dialog answers: a size, or a generator's offset or increment.
struct Question {
  enum class Kind { core_size, target_size, offset, increment };
  Kind kind = Kind::core_size;
  int generator = 0;  // for an offset or an increment, from 1 as the prompts count

  friend bool operator==(const Question&, const Question&) = default;
};

// A size the dialog asks for: its prompt, a printf format with one "%s" for the default text, and
// that default.
struct SizeQuestion {
  const char* prompt;
  const char* default_text;
};
inline constexpr SizeQuestion core_size_question{"Core size: [%s] ", "8000"};
inline constexpr SizeQuestion target_size_question{"Target size: [%s] ", "100"};

// The prompt as the dialog writes it: "Core size: [8000] ".
std::string size_prompt(const SizeQuestion& question);

// What the dialog makes of a size answer: the size it takes, or why it asks again; and, to tell
// the player, the number's sign and digits as typed and what follows them (views into the answer,
// or into the default text).
struct SizeAnswer {
  enum class Refusal { none, not_a_number, too_small, too_large };
  std::int32_t size = 0;
  Refusal refusal = Refusal::none;
  std::string_view number = {};
  std::string_view rest = {};
};

// Reads a size from `answer` as one read of the dialog got it (its line end included, if any):
// a decimal number with an optional sign from its start, after blanks, the rest ignored; an answer
// of blanks alone takes `default_text`. A number outside the signed 32-bit range is too large or
// too small, as is one of 0 or below.
SizeAnswer read_size_answer(std::string_view answer, std::string_view default_text);

// Whether a generator answer ends the dialog: its first byte is a control character up to
// carriage return, or a byte of 128 or more. An empty line, a tab-led line, stray binary input.
bool ends_generators(std::string_view answer);

// What the dialog says of a generator's answers that it asks for again.
inline constexpr std::string_view bad_format_text =
    "Bad format. Examples:\n\t3\n\tb=a/2\n\tc=2,c<100,c=c+2\n";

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

  // Reads the answer to `question` into `buffer` as read_line() does, and writes it to `out` when
  // echoing.
  bool read(std::span<char> buffer, std::FILE* out, const Question& question);
  // Every answer read so far, each as far as its first NUL: all the dialog looks at.
  const std::vector<std::string>& answers() const { return answers_; }
  // What each of them answered, in the same order.
  const std::vector<Question>& questions() const { return questions_; }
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
  std::vector<Question> questions_;
};

// With `notes`, the dialog tells the person at a terminal what it made of an answer that it could
// misread or that cannot work, under the answer's prompt (Diagnostics::note(), so that nothing
// changes where standard error is no terminal); what it reads is the same with notes or without.

// Asks for a positive size until it gets one (read_size_answer()). End of input takes the
// default.
std::int32_t ask_size(DialogInput& in, std::FILE* out, const SizeQuestion& question,
                      Question::Kind kind, Diagnostics* notes = nullptr);

// Asks for up to ten generator specifications and stores their texts in `run`, setting
// `run.generator_count`. An empty answer, one that starts with a control character, or end of
// input ends the dialog. Each answer's expressions are checked as it is read, and one that can
// never be evaluated is said at once; the texts are stored all the same.
void ask_generators(DialogInput& in, std::FILE* out, RunSetup& run, Diagnostics* notes = nullptr);

// The whole dialog: core size, target size and generators. `out` may be null: a dialog replayed
// only for the run it gives.
RunSetup run_dialog(DialogInput& in, std::FILE* out, Diagnostics* notes = nullptr);

}  // namespace bombsight
