#pragma once

#include <cstdint>
#include <vector>

#include "expr/evaluate.h"

namespace bombsight {

// An expression text turned once into the operations its evaluation performs, so that a text the
// search evaluates millions of times is not parsed each time. Running it gives exactly what
// evaluate() gives for the text: the same status, value and assignments, in the same order. The
// grouping of a text never depends on the values it meets, which is what makes this possible.
class CompiledExpression {
 public:
  explicit CompiledExpression(const char* text);

  // Evaluates the text on `vars` as evaluate() would. It touches nothing else, so threads that
  // each have variables of their own may run one text at once.
  int run(std::int32_t& destination, Variables& vars) const;

 private:
  enum class Kind : std::uint8_t { load, store, negate, logical_not, apply, fail };
  // One operation on the registers: out = load(variable), store(variable, a), -a, !a,
  // a (operator) b, or a syntax error of the text.
  struct Step {
    Kind kind;
    std::uint8_t op;
    std::uint8_t variable;
    std::uint16_t out, a, b;
  };
  friend struct Recorder;

  std::vector<std::int32_t> registers_;  // constants where the text has them
  std::vector<Step> steps_;
  std::uint16_t result_ = 0;
};

}  // namespace bombsight
