#include "frontend/answer_check.h"

#include <algorithm>
#include <cstring>

#include "frontend/split_answer.h"
#include "search/generator.h"

namespace bombsight {

AnswerCheck check_answer(const char* answer) {
  AnswerCheck check;
  std::array<ExpressionText, 3> texts{};
  std::array<std::size_t, 3> starts{};
  check.pieces = split_answer(answer, {&texts[0], &texts[1], &texts[2]}, &starts);
  const std::size_t visible = std::strcspn(answer, "\n");
  for (int i = 0; i < check.pieces; ++i) {
    const char* text = texts[static_cast<std::size_t>(i)].data();
    check.texts[static_cast<std::size_t>(i)] = std::string(text, std::strcspn(text, "\n"));
    if (!check.good_shape() || check.faulty >= 0) continue;
    const ExpressionFault fault = check_expression(text);
    if (fault.reason == ExpressionFault::Reason::none) continue;
    check.faulty = i;
    check.fault = fault;
    check.place = std::min(starts[static_cast<std::size_t>(i)] + fault.place, visible);
  }
  return check;
}

}  // namespace bombsight
