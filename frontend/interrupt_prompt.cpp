#include "frontend/interrupt_prompt.h"

#include <array>

#include "console/line_input.h"
#include "console/output.h"

namespace bombsight {

int ask_at_break(const RunSetup& run, const BestTable& table, std::FILE* in, std::FILE* out) {
  write_text(out, "The best so far:\n");
  print_best_table(table, run.generator_count, run.core_size, out);
  write_text(out, "(c)ontinue or (q)uit? ");
  // Nine characters and the NUL: the rest of a longer answer waits for the next break.
  std::array<char, 10> answer;
  if (!read_line(in, answer)) {
    // Nobody is left to answer: leave as a quit would, on a fresh line.
    write_text(out, "\n");
    return 0;
  }
  unsigned char first = static_cast<unsigned char>(answer[0]);
  if (first >= 'A' && first <= 'Z') first = static_cast<unsigned char>(first - 'A' + 'a');
  return first == 'q' ? 0 : first;
}

}  // namespace bombsight
