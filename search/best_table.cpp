#include "search/best_table.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "console/output.h"

namespace bombsight {

std::string format_best_line(std::span<const Pair> pairs, Score score, std::int32_t core_size) {
  // Wide enough for two 32-bit values with their blanks, and for the ratio of any score to any
  // core size (at most 20 digits before the point); snprintf would cut rather than overrun
  // anyway.
  char field[64];
  std::string line;
  for (std::size_t r = 0; r < pairs.size(); ++r) {
    // The first generator's offset is always 0, so only its increment is shown.
    if (r == 0) {
      std::snprintf(field, sizeof field, "%-5ld ", static_cast<long>(pairs[r].increment));
    } else {
      std::snprintf(field, sizeof field, "%-5ld %-5ld ", static_cast<long>(pairs[r].offset),
                    static_cast<long>(pairs[r].increment));
    }
    line += field;
  }
  std::snprintf(field, sizeof field, " -> %f\n",
                static_cast<double>(score) / static_cast<double>(core_size));
  line += field;
  return line;
}

bool record_candidate(BestTable& table, std::span<const Pair> pairs, Score score,
                      std::uint64_t index, std::int32_t core_size, ConsoleOut out,
                      std::vector<BestEntry>* arrivals) {
  assert(pairs.size() <= static_cast<std::size_t>(max_generators));
  // The last row starts at 0, so a score of 0 or less never enters, and a newcomer that only ties
  // the last row loses to the earlier arrival.
  if (score <= table.back().score) {
    return false;
  }

  // The line goes out before the row is filled: a break taken at this write lists exactly the
  // candidates announced so far, and none can be taken while the row is half filled.
  if (out.stream != nullptr) {
    write_text(out, format_best_line(pairs, score, core_size));
    flush_output(out.stream);
  }

  // Rows with a lower score move down one; the newcomer goes below every row with an equal or
  // higher score, so equal scores keep their order of arrival.
  std::size_t row = table.size() - 1;
  while (row > 0 && table[row - 1].score < score) {
    table[row] = table[row - 1];
    --row;
  }
  BestEntry entry;
  entry.score = score;
  entry.index = index;
  std::copy(pairs.begin(), pairs.end(), entry.pairs.begin());
  table[row] = entry;
  if (arrivals != nullptr) arrivals->push_back(entry);
  return true;
}

void print_best_table(const BestTable& table, int generator_count, std::int32_t core_size,
                      std::FILE* out) {
  assert(generator_count >= 0 && generator_count <= max_generators);
  for (const BestEntry& entry : table) {
    if (entry.score > 0) {
      const auto pairs =
          std::span<const Pair>(entry.pairs).first(static_cast<std::size_t>(generator_count));
      write_text(out, format_best_line(pairs, entry.score, core_size));
    }
  }
}

}  // namespace bombsight
