#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "console/output.h"
#include "score/score.h"
#include "search/generator.h"

namespace bombsight {

inline constexpr int best_table_rows = 20;

// One ranked candidate; an empty row is all zero.
struct BestEntry {
  Score score = 0;
  std::array<Pair, max_generators> pairs{};
  std::uint64_t index = 0;  // the candidate's place in the whole search, in enumeration order
};

// The twenty best candidates of a run, best first; equal scores in order of arrival.
using BestTable = std::array<BestEntry, best_table_rows>;

// The line that shows a candidate, as a progress line and as a row of a listing: the first
// generator's increment, each further generator's offset and increment, and score / core_size.
std::string format_best_line(std::span<const Pair> pairs, Score score, std::int32_t core_size);

// Offers a scored candidate, the search's candidate number `index` counted from 0, to the table.
// If it beats the last row, it is ranked below every row with the same or a higher score, its
// progress line is written to `out` (if its stream is not null) and flushed, and its row is added
// to `arrivals` if given. Returns whether it entered.
bool record_candidate(BestTable& table, std::span<const Pair> pairs, Score score,
                      std::uint64_t index, std::int32_t core_size, ConsoleOut out,
                      std::vector<BestEntry>* arrivals = nullptr);

// Writes the filled rows of the table to `out`, best first, one line each; nothing if none is
// filled.
void print_best_table(const BestTable& table, int generator_count, std::int32_t core_size,
                      std::FILE* out);

}  // namespace bombsight
