#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace bombsight {

// A whole number with its thousands set apart by commas, as every count and score is shown to a
// player: "20,000", "-1,234".
std::string signed_with_thousands(std::int64_t value);
std::string unsigned_with_thousands(std::uint64_t value);
template <std::integral Number>
std::string with_thousands(Number value) {
  if constexpr (std::is_signed_v<Number>) {
    return signed_with_thousands(value);
  } else {
    return unsigned_with_thousands(value);
  }
}

// `text` read whole as a decimal number of type `Number`, or nothing: no sign for an unsigned
// type, no blanks, no other character, nothing out of its range.
template <typename Number>
std::optional<Number> whole_number(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace bombsight
