// Reads arbitrary bytes as a state file, as bombsight reads whatever file --state names: refused
// with a reason, or accepted as a state that a search could have left, which is written back to
// the same state. The input is also read with a checksum line put after it, so that the fuzzer
// gets past the checksum into every line of the format.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "state/checksum.h"
#include "state/read_state.h"
#include "state/write_state.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

void read_and_check(std::string_view text) {
  const bombsight::ReadState read = bombsight::read_state(text);
  check(read.state.has_value() == read.error.empty());
  if (!read.state) return;
  const bombsight::SearchState& state = *read.state;
  check(state.best.size() <= 20);
  check(read.best_lines.size() == state.best.size());
  check(read.arrival_lines.size() == state.arrivals.size());
  for (std::size_t r = 0; r < state.best.size(); ++r) {
    check(state.best[r].score > 0 && state.best[r].index < state.candidates);
    check(state.best[r].pairs.size() <= 10);
    if (r > 0) check(state.best[r].score <= state.best[r - 1].score);
  }
  check(state.point.has_value() == (!state.complete && state.candidates > 0));
  for (const std::string& answer : state.answers) check(answer.size() <= 127);
  const std::string written = bombsight::write_state(state);
  const bombsight::ReadState again = bombsight::read_state(written);
  check(again.state && *again.state == state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  read_and_check(text);
  if (text.ends_with('\n')) {
    char checksum[32];
    std::snprintf(checksum, sizeof checksum, "checksum %08" PRIx32 "\n", bombsight::crc32(text));
    read_and_check(std::string(text) + checksum);
  }
  return 0;
}
