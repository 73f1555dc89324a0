// Evaluates arbitrary texts of up to 127 characters, as the dialog stores them, from a heap block
// that ends right at the terminating NUL, so that any read beyond it is reported. Every text must
// give one of the three statuses, and evaluating it again from the same variables must give the
// same status, value and variables: nothing may carry over from one evaluation to the next.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "expr/evaluate.h"
#include "search/generator.h"

namespace {

struct Outcome {
  int status = 0;
  std::int32_t value = 0;
  std::array<std::int32_t, 26> variables{};
};

Outcome evaluate_from_zero(const char* text) {
  bombsight::variables.fill(0);
  Outcome outcome;
  outcome.status = bombsight::evaluate(text, outcome.value);
  outcome.variables = bombsight::variables;
  return outcome;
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

  const Outcome first = evaluate_from_zero(text.get());
  if (first.status != bombsight::eval_ok && first.status != bombsight::eval_syntax_error &&
      first.status != bombsight::eval_division_by_zero) {
    std::abort();
  }
  const Outcome again = evaluate_from_zero(text.get());
  // The value is defined only with status 0; an error leaves it unspecified.
  if (again.status != first.status || again.variables != first.variables ||
      (first.status == bombsight::eval_ok && again.value != first.value)) {
    std::abort();
  }
  return 0;
}
