#include "frontend/split_answer.h"

#include <algorithm>
#include <cstring>

namespace bombsight {
namespace {

bool is_separator(char c) { return c == ',' || c == ';'; }

}  // namespace

int split_answer(const char* answer, const std::array<ExpressionText*, 3>& texts,
                 std::array<std::size_t, 3>* starts) {
  const char* p = answer;
  if (is_separator(*p)) return 0;
  int count = 0;
  for (;;) {
    const char* begin = p;
    while (*p != '\0' && !is_separator(*p)) ++p;
    // The answer comes from a 128-byte line, so a piece always fits; the clamp only guards that.
    std::size_t length = std::min<std::size_t>(p - begin, expression_text_size - 1);
    if (starts != nullptr) (*starts)[static_cast<std::size_t>(count)] = begin - answer;
    ExpressionText& text = *texts[count++];
    std::memcpy(text.data(), begin, length);
    text[length] = '\0';
    if (count == 3 || *p == '\0') return count;
    while (is_separator(*p)) ++p;
    if (*p == '\0') return count;
  }
}

}  // namespace bombsight
