#include "frontend/interrupt_prompt.h"

#include <array>

#include "console/line_input.h"
#include "console/output.h"

namespace bombsight {
namespace {

const RunSetup* watched_run = nullptr;
const BestTable* watched_table = nullptr;
std::FILE* console_in = stdin;
std::FILE* console_out = stdout;
KeptSearch* kept_search = nullptr;

// The prompt ends the run: the search is saved once more, as it stood at the prompt.
int quit_at_prompt() {
  if (kept_search != nullptr) kept_search->save();
  return 0;
}

}  // namespace

void watch_run(const RunSetup& run, const BestTable& table, std::FILE* in, std::FILE* out,
               KeptSearch* kept) {
  kept_search = kept;
  watched_run = &run;
  watched_table = &table;
  console_in = in;
  console_out = out;
}

int on_break() {
  if (kept_search != nullptr) kept_search->pause();
  write_text(console_out, "The best so far:\n");
  if (watched_run != nullptr) {
    print_best_table(*watched_table, watched_run->generator_count, watched_run->core_size,
                     console_out);
  }
  write_text(console_out, "(c)ontinue or (q)uit? ");
  // Nine characters and the NUL: the rest of a longer answer waits for the next break.
  std::array<char, 10> answer;
  if (!read_line(console_in, answer)) {
    // Nobody is left to answer: leave as a quit would, on a fresh line.
    write_text(console_out, "\n");
    return quit_at_prompt();
  }
  unsigned char first = static_cast<unsigned char>(answer[0]);
  if (first >= 'A' && first <= 'Z') first = static_cast<unsigned char>(first - 'A' + 'a');
  if (first == 'q' || first == 0) return quit_at_prompt();
  if (kept_search != nullptr) kept_search->go_on();
  return first;
}

}  // namespace bombsight
