#include "search/merge_arrivals.h"

#include <algorithm>
#include <span>

namespace bombsight {

void merge_arrivals(std::vector<BestEntry> arrivals, int generator_count, std::int32_t core_size,
                    BestTable& table, std::FILE* out) {
  // Candidates that entered no slice's ranking would not have entered the whole one: the table
  // ranks the others exactly as it did when they came among all the candidates.
  std::sort(arrivals.begin(), arrivals.end(),
            [](const BestEntry& a, const BestEntry& b) { return a.index < b.index; });
  for (const BestEntry& entry : arrivals) {
    const auto pairs =
        std::span<const Pair>(entry.pairs).first(static_cast<std::size_t>(generator_count));
    record_candidate(table, pairs, entry.score, entry.index, core_size, out);
  }
}

}  // namespace bombsight
