#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>

#include "search/best_table.h"
#include "search/generator.h"

namespace bombsight {

// Receives each candidate the search enumerates: the current offset and increment of every
// generator, in generator order.
using CandidateVisitor = std::function<void(std::span<const Pair>)>;

// Runs the generators' loops, generator 0 outermost and, within each generator, the offset loop
// around the increment loop, and hands every combination to `visit` in that order. Each loop tries
// its initial value, then steps and goes on while the condition holds after the step. Returns
// nullptr when every combination has been tried, or the first text that failed to evaluate; the
// combinations before it have all been visited.
const ExpressionText* enumerate_candidates(const RunSetup& run, const CandidateVisitor& visit);

// The whole search of a run: every candidate is scored on `core` and offered to `table`, whose
// progress lines go to `out`. A pending break is taken before each candidate. A text that fails to
// evaluate ends the program with status 1 and "Expression error" on standard error.
void search(const RunSetup& run, BestTable& table, std::span<std::uint8_t> core, std::FILE* out);

}  // namespace bombsight
