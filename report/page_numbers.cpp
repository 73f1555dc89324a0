/*
 * Formats numbers for the page, grouping digits and picking a duration's unit by how it will
 * round.
 */
#include "report/page_numbers.h"

#include <cmath>
#include <cstdio>

namespace bombsight {

std::string with_commas(std::int64_t value) {
  const std::string digits = std::to_string(value);
  const std::size_t first = digits.starts_with('-') ? 1 : 0;
  std::string text = digits.substr(0, first);
  for (std::size_t at = first; at < digits.size(); ++at) {
    // 1234 gets its comma before the 2, where three digits are left; `first` keeps one from
    // following a sign.
    if (at > first && (digits.size() - at) % 3 == 0) text += ',';
    text += digits[at];
  }
  return text;
}

std::string duration_text(double seconds) {
  char text[64];
  // Written so that NaN becomes 0 too.
  if (!(seconds >= 0)) seconds = 0;
  if (seconds < 9.995) {
    std::snprintf(text, sizeof text, "%.2f s", seconds);
  } else if (seconds < 59.95) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  } else if (seconds < 3599.5) {
    // Rounding the total before splitting it keeps 119.7 from reading "1 min 60 s".
    const auto whole = static_cast<long long>(std::llround(seconds));
    std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
  } else {
    const auto minutes = static_cast<long long>(std::llround(seconds / 60));
    std::snprintf(text, sizeof text, "%lld h %02lld min", minutes / 60, minutes % 60);
  }
  return text;
}

}  // namespace bombsight
