#pragma once

#include <cstddef>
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

  // Where an evaluation divided by zero, for the player who has to mend the text: the place in it
  // of the first "/" or "%" whose right side was 0, and the variables the text had read before
  // it, with the values it read last.
  struct DivisionByZero {
    std::size_t place = 0;
    std::uint32_t read = 0;  // bit i: variable i (A is 0) was read
    Variables values{};
  };

  // Evaluates the text on `vars` as evaluate() would. It touches nothing else, so threads that
  // each have variables of their own may run one text at once. With `division`, an evaluation
  // that ends in a division by zero says where in it.
  int run(std::int32_t& destination, Variables& vars, DivisionByZero* division = nullptr) const;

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

  int execute(std::int32_t* registers, Variables& vars) const;
  [[gnu::cold, gnu::noinline]] int run_on_heap(std::int32_t& destination, Variables& vars,
                                               DivisionByZero* division) const;
  [[gnu::cold, gnu::noinline]] void find_division_by_zero(const std::int32_t* registers,
                                                          DivisionByZero& division) const;

  std::vector<std::int32_t> registers_;  // constants where the text has them
  std::vector<Step> steps_;
  // Where in the text each step's operator stands, apart from the steps themselves, which the
  // search runs millions of times.
  std::vector<std::uint16_t> places_;
  std::uint16_t result_ = 0;
};

}  // namespace bombsight
