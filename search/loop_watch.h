#pragma once

#include <cstdint>

#include "expr/compiled_expression.h"
#include "search/generator.h"

namespace bombsight {

// One loop of a run: generator `generator`'s (0 the first) offset loop or increment loop.
struct LoopPlace {
  int generator = 0;
  bool increment = false;
};

// Hears what the loops are seen to do as they run, in their order, on the thread that runs them:
// what a player who wrote them would want to know. Each loop is told of once at most for each.
class LoopWatch {
 public:
  // The loop stepped to `value`, the value it had just tried, with every variable as it was
  // then, twice in a row: it tries it for ever.
  virtual void loop_never_ends(LoopPlace, std::int32_t value) = 0;
  // The first time the loop ran, its condition did not hold after its first step: it tried its
  // init's `value` alone. Only a loop of three texts is told of.
  virtual void loop_tried_one(LoopPlace, std::int32_t value) = 0;
  // `text` failed to evaluate, and the loops end there; with a division by zero, where in it.
  virtual void text_failed(const ExpressionText& text,
                           const CompiledExpression::DivisionByZero* division) = 0;

 protected:
  ~LoopWatch() = default;
};

}  // namespace bombsight
