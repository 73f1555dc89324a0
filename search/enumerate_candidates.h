#pragma once

#include <functional>
#include <span>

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

}  // namespace bombsight
