// Runs the whole dialog on arbitrary input, read through a stdio stream just as standard input is,
// and checks what the search is promised: positive sizes, at most ten generators, every text a
// NUL-terminated string that fits its field, and the first generator's offset fixed at "0". The
// dialog must read the same with its notes for a terminal as without, whatever they say.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/diagnostics.h"
#include "frontend/dialog.h"
#include "search/generator.h"

namespace {

using bombsight::expression_text_size;
using bombsight::ExpressionText;

bool fits_field(const ExpressionText& text) {
  return strnlen(text.data(), expression_text_size) < expression_text_size;
}

// A text in use is a non-empty piece of one answer line: a line feed can only end it.
bool is_piece_of_a_line(const ExpressionText& text) {
  const std::size_t length = std::strlen(text.data());
  const void* line_feed = std::memchr(text.data(), '\n', length);
  return length > 0 && (line_feed == nullptr || line_feed == &text[length - 1]);
}

void check(bool holds) {
  if (!holds) std::abort();
}

bool same_texts(const bombsight::Generator& a, const bombsight::Generator& b) {
  return a.offset_init == b.offset_init && a.offset_cond == b.offset_cond &&
         a.offset_step == b.offset_step && a.increment_init == b.increment_init &&
         a.increment_cond == b.increment_cond && a.increment_step == b.increment_step;
}

bombsight::RunSetup dialog_of(std::vector<char>& input, std::size_t size, std::FILE* out,
                              bombsight::Diagnostics* notes) {
  std::FILE* in = fmemopen(input.data(), size, "r");
  if (in == nullptr) std::abort();
  bombsight::DialogInput dialog(in);
  const bombsight::RunSetup run = bombsight::run_dialog(dialog, out, notes);
  std::fclose(in);
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* const out = std::fopen("/dev/null", "w");
  if (out == nullptr) std::abort();
  // fmemopen takes a buffer it may call its own; the empty input is an empty stream.
  std::vector<char> input(data, data + size);
  input.push_back('\0');

  const bombsight::RunSetup run = dialog_of(input, size, out, nullptr);
  bombsight::Diagnostics notes(out, true);
  const bombsight::RunSetup noted = dialog_of(input, size, out, &notes);
  check(noted.core_size == run.core_size && noted.target_size == run.target_size &&
        noted.generator_count == run.generator_count);
  for (int n = 0; n < run.generator_count; ++n) {
    check(same_texts(run.generators[static_cast<std::size_t>(n)],
                     noted.generators[static_cast<std::size_t>(n)]));
  }

  check(run.core_size > 0);
  check(run.target_size > 0);
  check(run.generator_count >= 0 && run.generator_count <= bombsight::max_generators);
  for (int n = 0; n < bombsight::max_generators; ++n) {
    const bombsight::Generator& g = run.generators[static_cast<std::size_t>(n)];
    for (const ExpressionText* text : {&g.offset_init, &g.offset_cond, &g.offset_step,
                                       &g.increment_init, &g.increment_cond, &g.increment_step}) {
      check(fits_field(*text));
      if (n < run.generator_count) check(is_piece_of_a_line(*text));
    }
  }
  if (run.generator_count > 0) {
    const bombsight::Generator& first = run.generators[0];
    check(std::strcmp(first.offset_init.data(), "0") == 0);
    check(std::strcmp(first.offset_cond.data(), "0") == 0);
    check(std::strcmp(first.offset_step.data(), "0") == 0);
  }
  return 0;
}
