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
constexpr std::string_view bad_format = "Bad format. Examples:\n\t3\n\tb=a/2\n\tc=2,c<100,c=c+2\n";

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void write_prompt(std::FILE* out, const char* format, auto argument) {
  if (out == nullptr) return;
  std::array<char, 96> prompt;
  int length = std::snprintf(prompt.data(), prompt.size(), format, argument);
  write_text(out, std::string_view(prompt.data(), static_cast<std::size_t>(length)));
}

// A size answer is a decimal number with an optional sign, read from its start; anything after
// the digits is ignored. A value outside the signed 32-bit range is no size at all.
std::optional<std::int32_t> parse_size(std::string_view answer) {
  while (!answer.empty() && is_space(answer.front())) answer.remove_prefix(1);
  bool negative = false;
  if (!answer.empty() && (answer.front() == '+' || answer.front() == '-')) {
    negative = answer.front() == '-';
    answer.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), magnitude);
  if (end == answer.data()) return std::nullopt;
  if (error != std::errc() || magnitude > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  std::int32_t value = static_cast<std::int32_t>(magnitude);
  return negative ? -value : value;
}

// Generator answers end the dialog when their first byte is a control character up to carriage
// return, or a byte of 128 or more: an empty line, a tab-led line, stray binary input.
bool ends_dialog(const char* answer) { return static_cast<signed char>(answer[0]) <= 13; }

bool read_generator_answer(DialogInput& in, std::FILE* out, std::span<char> answer) {
  return in.read(answer, out) && !ends_dialog(answer.data());
}

void fill_unused(ExpressionText& cond, ExpressionText& step) {
  std::strcpy(cond.data(), "0");
  std::strcpy(step.data(), "0");
}

}  // namespace

std::int32_t ask_size(DialogInput& in, std::FILE* out, const char* prompt,
                      const char* default_text) {
  for (;;) {
    write_prompt(out, prompt, default_text);
    std::array<char, answer_size> line;
    std::string_view answer = default_text;
    // End of input takes the default rather than asking again for ever.
    if (in.read(line, out)) {
      answer = std::string_view(line.data(), std::strcspn(line.data(), "\r\n"));
      while (!answer.empty() && is_space(answer.front())) answer.remove_prefix(1);
      if (answer.empty()) answer = default_text;
    }
    if (std::optional<std::int32_t> size = parse_size(answer); size && *size > 0) return *size;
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
      if (!read_generator_answer(in, out, offset_answer)) return;
    }
    write_prompt(out, "Increment value or generator #%d: ", n);
    if (!read_generator_answer(in, out, increment_answer)) return;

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
      if (out != nullptr) write_text(out, bad_format);
      continue;
    }
    if (offsets == 1) fill_unused(generator.offset_cond, generator.offset_step);
    if (increments == 1) fill_unused(generator.increment_cond, generator.increment_step);
    run.generator_count = n++;
  }
}

bool DialogInput::read(std::span<char> buffer, std::FILE* out) {
  if (in_ != nullptr) {
    const bool at_start = std::exchange(at_start_, false);
    if (read_line(in_, buffer, at_start)) {
      answers_.emplace_back(buffer.data());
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
  return true;
}

RunSetup run_dialog(DialogInput& in, std::FILE* out) {
  RunSetup run;
  run.core_size = ask_size(in, out, "Core size: [%s] ", "8000");
  run.target_size = ask_size(in, out, "Target size: [%s] ", "100");
  ask_generators(in, out, run);
  return run;
}

}  // namespace bombsight
