#pragma once

#include <functional>
#include <span>
#include <vector>

#include "expr/compiled_expression.h"
#include "expr/evaluate.h"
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

// A run's loops with their texts compiled once. Compiling goes through the evaluator's parser, so
// they are made on the search thread; running them touches nothing but the variables they are
// given, so another thread may run them at the same time on variables of its own.
class CandidateLoops {
 public:
  explicit CandidateLoops(const RunSetup& run);

  // Runs the loops as enumerate_candidates() does, on `vars` in place of the run's variables.
  const ExpressionText* run(Variables& vars, const CandidateVisitor& visit) const;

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

}  // namespace bombsight
