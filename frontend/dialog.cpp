/*
 * Asks for a run's sizes and generators one prompt at a time and turns the answers into a
 * RunSetup. Answers come in through DialogInput::read(), which takes them from a stream or a saved
 * list and records each with its question, so that the dialog can be replayed. A size is asked for
 * until it is good; generators are asked for until an answer ends the list or the list is full.
 * Remarks on an answer go through Notes to Diagnostics and do not alter what is read.
 */
#include "frontend/dialog.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "console/diagnostics.h"
#include "console/line_input.h"
#include "console/output.h"
#include "console/platform_console.h"
#include "console/status_line_platform.h"
#include "frontend/answer_check.h"
#include "frontend/answer_notes.h"
#include "frontend/split_answer.h"
#include "text/spaces.h"

namespace bombsight {
namespace {

constexpr std::size_t answer_size = 128;

void write_prompt(std::FILE* out, const char* format, int generator) {
  if (out == nullptr) return;
  std::array<char, 96> prompt;
  int length = std::snprintf(prompt.data(), prompt.size(), format, generator);
  write_text(out, std::string_view(prompt.data(), static_cast<std::size_t>(length)));
}

// A number with an optional sign from the start of `answer`, after blanks; anything after the
// digits is ignored.
SizeAnswer parse_size(std::string_view answer) {
  using Refusal = SizeAnswer::Refusal;
  while (!answer.empty() && is_space(answer.front())) answer.remove_prefix(1);
  // from_chars() takes no '+', and no '-' for an unsigned type, so the sign is removed by hand.
  // `start` stays before it so that `number` can show it: "-5x" gives number "-5" and rest "x".
  // "+-5" has no digit after its first sign and is not a number.
  const char* const start = answer.data();
  bool negative = false;
  if (!answer.empty() && (answer.front() == '+' || answer.front() == '-')) {
    negative = answer.front() == '-';
    answer.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), magnitude);
  if (end == answer.data()) return {0, Refusal::not_a_number};
  const std::string_view number(start, static_cast<std::size_t>(end - start));
  const std::string_view rest(end, static_cast<std::size_t>(answer.data() + answer.size() - end));
  const bool huge = error != std::errc() || magnitude > std::numeric_limits<std::int32_t>::max();
  // On overflow from_chars() leaves `magnitude` at 0, so without the test of `huge` a number too
  // long for 64 bits would be called too small. The sign is judged first: "-99999999999" is too
  // small, "99999999999" too large.
  if (negative || (magnitude == 0 && !huge)) return {0, Refusal::too_small, number, rest};
  if (huge) return {0, Refusal::too_large, number, rest};
  return {static_cast<std::int32_t>(magnitude), Refusal::none, number, rest};
}

// Says the dialog's notes under the prompt of the answer they are about.
class Notes {
 public:
  Notes(DialogInput& in, std::FILE* out, Diagnostics* diagnostics)
      : in_(in), out_(out), diagnostics_(diagnostics) {}

  void say(std::string text) {
    if (diagnostics_ == nullptr || !diagnostics_->takes_notes()) return;
    if (out_ != nullptr) {
      // The prompt reaches the terminal before what is said of its answer.
      flush_output(out_);
      // An answer that did not come from the terminal left the prompt's line open there.
      if (is_terminal(out_) && !in_.at_line_start()) text = "\n" + text;
    }
    diagnostics_->note(text);
    // Kept in the input, not here, because run_dialog() and ask_size() each make their own Notes:
    // a second note on the same answer then sees the line already closed and adds no other line
    // break.
    in_.noted();
  }

 private:
  DialogInput& in_;
  std::FILE* out_;
  Diagnostics* diagnostics_;
};

// How a generator answer was read: an answer, or one of the ends of the list of generators.
enum class GeneratorAnswer { given, empty, no_input, control_led };

GeneratorAnswer read_generator_answer(DialogInput& in, std::FILE* out, std::span<char> answer,
                                      const Question& question) {
  if (!in.read(answer, out, question)) return GeneratorAnswer::no_input;
  if (!ends_generators(answer.data())) return GeneratorAnswer::given;
  // Only a line feed as the first byte counts as an empty answer. Another ending byte, such as a
  // tab, or an answer with no text at all gives control_led, which the player is told about.
  return answer[0] == '\n' ? GeneratorAnswer::empty : GeneratorAnswer::control_led;
}

ListEnd list_end_of(GeneratorAnswer answer) {
  switch (answer) {
    case GeneratorAnswer::empty:
    case GeneratorAnswer::given:
      return ListEnd::empty;
    case GeneratorAnswer::no_input:
      return ListEnd::no_input;
    case GeneratorAnswer::control_led:
      return ListEnd::control_led;
  }
  return ListEnd::empty;
}

// An answer of a good shape whose expression can never be evaluated is said at once.
void say_faults(Notes& notes, AnswerField field, const AnswerCheck& check, const char* answer) {
  // A badly shaped answer is left to ask_generators(), which reports it once both answers are in.
  if (check.good_shape() && check.faulty >= 0) notes.say(expression_note(field, check, answer));
}

// Gives an answer of one expression a condition and step of "0". The arrays may still hold text
// from a refused try at the same generator.
void fill_unused(ExpressionText& cond, ExpressionText& step) {
  std::strcpy(cond.data(), "0");
  std::strcpy(step.data(), "0");
}

}  // namespace

std::string size_prompt(const SizeQuestion& question) {
  std::array<char, 96> prompt;
  std::snprintf(prompt.data(), prompt.size(), question.prompt, question.default_text);
  return prompt.data();
}

SizeAnswer read_size_answer(std::string_view answer, std::string_view default_text) {
  answer = answer.substr(0, answer.find_first_of("\r\n"));
  while (!answer.empty() && is_space(answer.front())) answer.remove_prefix(1);
  return parse_size(answer.empty() ? default_text : answer);
}

bool ends_generators(std::string_view answer) {
  // As a signed char, a byte of 128 or more is negative and so passes the test whether or not
  // plain char is signed: 0xE9 becomes -23. A blank is 32 and does not end the list.
  return answer.empty() || static_cast<signed char>(answer.front()) <= 13;
}

std::int32_t ask_size(DialogInput& in, std::FILE* out, const SizeQuestion& question,
                      Question::Kind kind, Diagnostics* diagnostics) {
  Notes notes(in, out, diagnostics);
  const char* const name = kind == Question::Kind::core_size ? "core size" : "target size";
  for (;;) {
    if (out != nullptr) write_text(out, size_prompt(question));
    std::array<char, answer_size> line;
    // End of input takes the default rather than asking again for ever.
    const std::string_view answer =
        in.read(line, out, {kind, 0}) ? std::string_view(line.data()) : question.default_text;
    // The default must itself be a good size: at end of input it is the answer on each turn, and a
    // refused one would keep the loop going for ever.
    const SizeAnswer size = read_size_answer(answer, question.default_text);
    if (size.refusal == SizeAnswer::Refusal::none) {
      std::string_view ignored = size.rest;
      while (!ignored.empty() && is_space(ignored.back())) ignored.remove_suffix(1);
      // Trailing blanks alone are not worth a note. "8,000" is taken as 8, with a note about
      // ",000".
      if (!ignored.empty()) notes.say(size_read_note(name, size.size, ignored));
      return size.size;
    }
    std::string_view typed = answer.substr(0, answer.find_first_of("\r\n"));
    while (!typed.empty() && is_space(typed.front())) typed.remove_prefix(1);
    notes.say(size_refused_note(name, typed, size.number, size.refusal));
  }
}

void ask_generators(DialogInput& in, std::FILE* out, RunSetup& run, Diagnostics* diagnostics) {
  Notes notes(in, out, diagnostics);
  run.generator_count = 0;
  // `n` moves on only when a generator is complete, so `continue` asks for the same one again,
  // from its offset.
  for (int n = 1; n <= max_generators;) {
    Generator& generator = run.generators[n - 1];
    // The first generator is not asked for an offset; this "0" is split in its place.
    std::array<char, answer_size> offset_answer = {'0', '\0'};
    std::array<char, answer_size> increment_answer;
    AnswerCheck offset_check;
    if (n > 1) {
      write_prompt(out, "   Offset value or generator #%d: ", n);
      const GeneratorAnswer offset =
          read_generator_answer(in, out, offset_answer, {Question::Kind::offset, n});
      if (offset != GeneratorAnswer::given) {
        if (offset == GeneratorAnswer::control_led)
          notes.say(list_ended_note(offset_answer.data()));
        return;
      }
      offset_check = check_answer(offset_answer.data());
      say_faults(notes, {n, false}, offset_check, offset_answer.data());
    }
    write_prompt(out, "Increment value or generator #%d: ", n);
    const GeneratorAnswer increment =
        read_generator_answer(in, out, increment_answer, {Question::Kind::increment, n});
    if (increment != GeneratorAnswer::given) {
      if (n > 1) {
        notes.say(left_out_note(n, list_end_of(increment), increment_answer.data()));
      } else if (increment == GeneratorAnswer::control_led) {
        notes.say(list_ended_note(increment_answer.data()));
      }
      return;
    }

    int offsets =
        split_answer(offset_answer.data(),
                     {&generator.offset_init, &generator.offset_cond, &generator.offset_step});
    // Stays 0 when the offset has a bad shape, so the one test below refuses a fault in either
    // answer.
    int increments = 0;
    if (offsets == 1 || offsets == 3) {
      increments = split_answer(
          increment_answer.data(),
          {&generator.increment_init, &generator.increment_cond, &generator.increment_step});
    }
    const AnswerCheck increment_check = check_answer(increment_answer.data());
    if (increments != 1 && increments != 3) {
      if (out != nullptr) write_text(out, bad_format_text);
      if (offsets != 1 && offsets != 3) {
        notes.say(shape_note({n, false}, offset_check, offset_answer.data()));
      } else {
        notes.say(shape_note({n, true}, increment_check, increment_answer.data()));
      }
      continue;
    }
    say_faults(notes, {n, true}, increment_check, increment_answer.data());
    if (offsets == 1) fill_unused(generator.offset_cond, generator.offset_step);
    if (increments == 1) fill_unused(generator.increment_cond, generator.increment_step);
    // Counted only now, so a return from the middle of a generator leaves out its half-filled
    // slot.
    run.generator_count = n++;
  }
}

bool DialogInput::read(std::span<char> buffer, std::FILE* out, const Question& question) {
  noted_ = false;
  if (in_ != nullptr) {
    const bool at_start = std::exchange(at_start_, false);
    if (read_line(in_, buffer, at_start)) {
      answers_.emplace_back(buffer.data());
      questions_.push_back(question);
      return true;
    }
    // The fallback answers are used only if the stream gave none at all. Once one has been read,
    // the end of the stream is the end of the dialog.
    if (!answers_.empty() || saved_.empty()) return false;
    in_ = nullptr;
  }
  // An empty buffer has no room for the NUL, and size() - 1 below would wrap around.
  if (next_ == saved_.size() || buffer.empty()) return false;
  const std::string& answer = saved_[next_++];
  const std::size_t length = std::min(answer.size(), buffer.size() - 1);
  std::copy_n(answer.begin(), length, buffer.begin());
  buffer[length] = '\0';
  if (echo_ && out != nullptr) write_text(out, answer);
  answers_.emplace_back(buffer.data());
  questions_.push_back(question);
  return true;
}

bool DialogInput::at_line_start() const {
  if (noted_) return true;
  if (in_ != nullptr) return echoes_typed_lines(in_);
  // An answer without its line end, as when it was cut to fit the buffer, leaves the prompt's line
  // open.
  return echo_ && !answers_.empty() && answers_.back().ends_with('\n');
}

RunSetup run_dialog(DialogInput& in, std::FILE* out, Diagnostics* notes) {
  RunSetup run;
  run.core_size = ask_size(in, out, core_size_question, Question::Kind::core_size, notes);
  if (run.core_size < smallest_scoring_core) {
    Notes(in, out, notes).say(small_core_note(run.core_size));
  }
  run.target_size = ask_size(in, out, target_size_question, Question::Kind::target_size, notes);
  ask_generators(in, out, run, notes);
  return run;
}

}  // namespace bombsight
