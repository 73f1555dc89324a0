#include "frontend/dialog.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "console/line_input.h"
#include "console/output.h"
#include "frontend/split_answer.h"

namespace bombsight {
namespace {

constexpr std::size_t answer_size = 128;

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void write_prompt(std::FILE* out, const char* format, auto argument) {
  if (out == nullptr) return;
  std::array<char, 96> prompt;
  int length = std::snprintf(prompt.data(), prompt.size(), format, argument);
  write_text(out, std::string_view(prompt.data(), static_cast<std::size_t>(length)));
}

// A number with an optional sign from the start of `answer`, after blanks; anything after the
// digits is ignored.
SizeAnswer parse_size(std::string_view answer) {
  using Refusal = SizeAnswer::Refusal;
  while (!answer.empty() && is_space(answer.front())) answer.remove_prefix(1);
  bool negative = false;
  if (!answer.empty() && (answer.front() == '+' || answer.front() == '-')) {
    negative = answer.front() == '-';
    answer.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), magnitude);
  if (end == answer.data()) return {0, Refusal::not_a_number};
  const bool huge = error != std::errc() || magnitude > std::numeric_limits<std::int32_t>::max();
  if (negative || (magnitude == 0 && !huge)) return {0, Refusal::too_small};
  if (huge) return {0, Refusal::too_large};
  return {static_cast<std::int32_t>(magnitude), Refusal::none};
}

bool read_generator_answer(DialogInput& in, std::FILE* out, std::span<char> answer,
                           const Question& question) {
  return in.read(answer, out, question) && !ends_generators(answer.data());
}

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
  return answer.empty() || static_cast<signed char>(answer.front()) <= 13;
}

std::int32_t ask_size(DialogInput& in, std::FILE* out, const SizeQuestion& question,
                      Question::Kind kind) {
  for (;;) {
    write_prompt(out, question.prompt, question.default_text);
    std::array<char, answer_size> line;
    // End of input takes the default rather than asking again for ever.
    const std::string_view answer =
        in.read(line, out, {kind, 0}) ? std::string_view(line.data()) : question.default_text;
    if (const SizeAnswer size = read_size_answer(answer, question.default_text);
        size.refusal == SizeAnswer::Refusal::none) {
      return size.size;
    }
  }
}

void ask_generators(DialogInput& in, std::FILE* out, RunSetup& run) {
  run.generator_count = 0;
  for (int n = 1; n <= max_generators;) {
    Generator& generator = run.generators[n - 1];
    std::array<char, answer_size> offset_answer = {'0', '\0'};
    std::array<char, answer_size> increment_answer;
    if (n > 1) {
      write_prompt(out, "   Offset value or generator #%d: ", n);
      if (!read_generator_answer(in, out, offset_answer, {Question::Kind::offset, n})) return;
    }
    write_prompt(out, "Increment value or generator #%d: ", n);
    if (!read_generator_answer(in, out, increment_answer, {Question::Kind::increment, n})) return;

    int offsets =
        split_answer(offset_answer.data(),
                     {&generator.offset_init, &generator.offset_cond, &generator.offset_step});
    int increments = 0;
    if (offsets == 1 || offsets == 3) {
      increments = split_answer(
          increment_answer.data(),
          {&generator.increment_init, &generator.increment_cond, &generator.increment_step});
    }
    if (increments != 1 && increments != 3) {
      if (out != nullptr) write_text(out, bad_format_text);
      continue;
    }
    if (offsets == 1) fill_unused(generator.offset_cond, generator.offset_step);
    if (increments == 1) fill_unused(generator.increment_cond, generator.increment_step);
    run.generator_count = n++;
  }
}

bool DialogInput::read(std::span<char> buffer, std::FILE* out, const Question& question) {
  if (in_ != nullptr) {
    const bool at_start = std::exchange(at_start_, false);
    if (read_line(in_, buffer, at_start)) {
      answers_.emplace_back(buffer.data());
      questions_.push_back(question);
      return true;
    }
    if (!answers_.empty() || saved_.empty()) return false;
    in_ = nullptr;
  }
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

RunSetup run_dialog(DialogInput& in, std::FILE* out) {
  RunSetup run;
  run.core_size = ask_size(in, out, core_size_question, Question::Kind::core_size);
  run.target_size = ask_size(in, out, target_size_question, Question::Kind::target_size);
  ask_generators(in, out, run);
  return run;
}

}  // namespace bombsight
