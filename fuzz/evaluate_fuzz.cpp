// Evaluates arbitrary texts of up to 127 characters, as the dialog stores them, from a heap block
// that ends right at the terminating NUL, so that any read beyond it is reported. Every text must
// give one of the three statuses, and evaluating it again from the same variables must give the
// same status, value and variables: nothing may carry over from one evaluation to the next. The
// text compiled once must then run exactly as it evaluates, from those variables and from others.
// The check of a text as the dialog reads it must agree: a fault it finds fails every evaluation,
// and a text it finds none in never reports a syntax error; a division by zero is placed at a "/"
// or "%" of the text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "expr/compiled_expression.h"
#include "expr/evaluate.h"
#include "expr/expression_check.h"
#include "search/generator.h"

namespace {

struct Outcome {
  int status = 0;
  std::int32_t value = 0;
  std::array<std::int32_t, 26> variables{};
};

Outcome evaluate_from(const char* text, std::int32_t start) {
  Outcome outcome;
  outcome.variables.fill(start);
  outcome.status = bombsight::evaluate(text, outcome.value, outcome.variables);
  return outcome;
}

Outcome run_from(const bombsight::CompiledExpression& code, std::int32_t start) {
  Outcome outcome;
  outcome.variables.fill(start);
  outcome.status = code.run(outcome.value, outcome.variables);
  return outcome;
}

// The value means something only with status 0.
bool same(const Outcome& a, const Outcome& b) {
  return a.status == b.status && a.variables == b.variables &&
         (a.status != bombsight::eval_ok || a.value == b.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The text is what comes before the first NUL, as in the dialog's 128-byte fields.
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::size_t length = strnlen(bytes, size);
  if (length >= bombsight::expression_text_size) return -1;  // not a text the dialog can store
  const auto text = std::make_unique<char[]>(length + 1);
  std::memcpy(text.get(), bytes, length);
  text[length] = '\0';

  const Outcome first = evaluate_from(text.get(), 0);
  if (first.status != bombsight::eval_ok && first.status != bombsight::eval_syntax_error &&
      first.status != bombsight::eval_division_by_zero) {
    std::abort();
  }
  if (!same(evaluate_from(text.get(), 0), first)) std::abort();
  const bombsight::CompiledExpression code(text.get());
  const bombsight::ExpressionFault fault = bombsight::check_expression(text.get());
  if (fault.place > length) std::abort();
  for (std::int32_t start : {0, 1, -1, 7, 2147483647}) {
    const Outcome evaluated = evaluate_from(text.get(), start);
    if (!same(run_from(code, start), evaluated)) std::abort();
    const bool faulty = fault.reason != bombsight::ExpressionFault::Reason::none;
    if (faulty && evaluated.status == bombsight::eval_ok) std::abort();
    if (!faulty && evaluated.status == bombsight::eval_syntax_error) std::abort();
    bombsight::Variables vars;
    vars.fill(start);
    std::int32_t value = 0;
    bombsight::CompiledExpression::DivisionByZero division;
    if (code.run(value, vars, &division) == bombsight::eval_division_by_zero) {
      const char at = division.place < length ? text[division.place] : '\0';
      if (at != '/' && at != '%') std::abort();
    }
  }
  return 0;
}
