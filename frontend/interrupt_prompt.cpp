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

}  // namespace

void watch_run(const RunSetup& run, const BestTable& table, std::FILE* in, std::FILE* out) {
  watched_run = &run;
  watched_table = &table;
  console_in = in;
  console_out = out;
}

int on_break() {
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
    return 0;
  }
  unsigned char first = static_cast<unsigned char>(answer[0]);
  if (first >= 'A' && first <= 'Z') first = static_cast<unsigned char>(first - 'A' + 'a');
  return first == 'q' ? 0 : first;
}

}  // namespace bombsight
