/*
 * Groups the digits of a number's decimal text in threes, counted from the end.
 */
#include "text/numbers.h"

namespace bombsight {
namespace {

std::string grouped(const std::string& digits) {
  const std::size_t first = digits.starts_with('-') ? 1 : 0;
  std::string text = digits.substr(0, first);
  for (std::size_t at = first; at < digits.size(); ++at) {
    // In "-123" three digits remain at the first one, so the first test keeps a comma from
    // following the sign.
    if (at > first && (digits.size() - at) % 3 == 0) text += ',';
    text += digits[at];
  }
  return text;
}

}  // namespace

std::string signed_with_thousands(std::int64_t value) { return grouped(std::to_string(value)); }
std::string unsigned_with_thousands(std::uint64_t value) { return grouped(std::to_string(value)); }

}  // namespace bombsight
