#pragma once

#include <functional>
#include <span>
#include <vector>

#include "expr/compiled_expression.h"
#include "expr/evaluate.h"
#include "search/generator.h"
#include "search/loop_watch.h"
#include "search/search_point.h"

namespace bombsight {

// Receives each candidate the search enumerates: the current offset and increment of every
// generator, in generator order. Returns whether to go on.
using CandidateVisitor = std::function<bool(std::span<const Pair>)>;

// Runs the generators' loops, generator 0 outermost and, within each generator, the offset loop
// around the increment loop, and hands every combination to `visit` in that order. Each loop tries
// its initial value, then steps and goes on while the condition holds after the step. Returns
// nullptr when every combination has been tried or `visit` asked to stop, or else the first text
// that failed to evaluate; the combinations before it have all been visited. The texts read and
// assign variables of the enumeration's own, all 0 at the start as in every search.
//
// From a point (`from`), the variables and generators take its values and the loops go on right
// after its candidate, without running any init again: the innermost loop steps first.
const ExpressionText* enumerate_candidates(const RunSetup& run, const CandidateVisitor& visit,
                                           const SearchPoint* from = nullptr);

// A run's loops with their texts compiled once. Running them touches nothing but the variables they
// are given, so several threads may run them at the same time, each on variables of its own.
class CandidateLoops {
 public:
  explicit CandidateLoops(const RunSetup& run);

  // Runs the loops as enumerate_candidates() does, on `vars`: a search's own variables, which it
  // starts with all 0 (they take the point's values when it goes on from `from`) and which hold
  // the loops' values at each candidate visited. With `watched`, its watch hears what the loops
  // are seen to do: the search's own run of them, in their order.
  const ExpressionText* run(Variables& vars, const CandidateVisitor& visit,
                            const SearchPoint* from = nullptr,
                            WatchedLoops* watched = nullptr) const;

  // A generator's six texts.
  struct Compiled {
    explicit Compiled(const Generator& g);
    CompiledExpression offset_init, offset_cond, offset_step;
    CompiledExpression increment_init, increment_cond, increment_step;
  };

 private:
  const RunSetup& run_;
  std::vector<Compiled> compiled_;
};

// The point `count` candidates after `from`, found by running the loops on without visiting:
// `from` itself for a count of 0.
SearchPoint advance_point(const RunSetup& run, const SearchPoint& from, std::uint64_t count);

// The point of the candidate `count` (from 1) that `loops` hand out from the variables `vars`, or
// from the point `from` on, found by running them without visiting; `from` for a count of 0. The
// loops must hand out that many.
SearchPoint point_after(const CandidateLoops& loops, Variables vars, const SearchPoint* from,
                        std::uint64_t count);

}  // namespace bombsight
