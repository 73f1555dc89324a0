#include "expr/evaluate.h"

#include "expr/parser.h"

namespace bombsight {
namespace {

// Computes every value the moment the walk needs it. The status collects the errors of the
// evaluation: each one met overwrites the last.
struct Direct {
  using Value = std::int32_t;
  Variables& variables;
  int status = eval_ok;

  Value literal(std::int32_t value) const { return value; }
  Value load(int index) const { return variables[static_cast<std::size_t>(index)]; }
  void store(int index, Value value) const { variables[static_cast<std::size_t>(index)] = value; }
  Value negate(Value value) const { return parser::wrap(0u - parser::bits(value)); }
  Value logical_not(Value value) const { return value == 0; }
  void syntax_error() { status = eval_syntax_error; }
  Value apply(Value left, Value right, parser::Operator op) {
    return parser::apply_operator(left, right, op, status);
  }
};

}  // namespace

int evaluate(const char* text, std::int32_t& destination, Variables& variables) {
  Direct direct{variables};
  parser::walk(direct, text, destination);
  return direct.status;
}

}  // namespace bombsight
