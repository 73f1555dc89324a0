#include "web/json_text.h"

#include <array>
#include <cstdint>

namespace bombsight {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = byte(0);
  std::size_t length = 0;
  std::uint32_t lowest = 0;
  if (first >= 0xc2 && first <= 0xdf) {
    length = 2;
    lowest = 0x80;
  } else if (first >= 0xe0 && first <= 0xef) {
    length = 3;
    lowest = 0x800;
  } else if (first >= 0xf0 && first <= 0xf4) {
    length = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  std::uint32_t code = first & (0x7fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3fu);
  }
  if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

void append_escape(std::string& json, std::uint32_t code) {
  static constexpr std::array<char, 16> hex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  json += "\\u00";
  json += hex[code >> 4 & 0xf];
  json += hex[code & 0xf];
}

}  // namespace

std::string json_text(std::string_view text) {
  std::string json = "\"";
  while (!text.empty()) {
    const auto first = static_cast<std::uint8_t>(text.front());
    if (first == '"' || first == '\\') {
      json += '\\';
      json += static_cast<char>(first);
    } else if (first < 0x20 || first == 0x7f) {
      append_escape(json, first);
    } else if (first < 0x80) {
      json += static_cast<char>(first);
    } else if (const std::size_t length = utf8_length(text); length > 0) {
      json.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    } else {
      append_escape(json, first);
    }
    text.remove_prefix(1);
  }
  return json + "\"";
}

}  // namespace bombsight
