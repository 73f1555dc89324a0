/*
 * Builds a JSON string by walking the text from the front, escaping or copying one byte or one
 * whole UTF-8 character at a time until nothing is left.
 */
#include "web/json_text.h"

#include <array>
#include <cstdint>

#include "text/utf8.h"

namespace bombsight {
namespace {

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
    } else if (const std::size_t length = decode_utf8(text).length; length > 0) {
      json.append(text.substr(0, length));
      text.remove_prefix(length);
      // The whole character is already taken off, so the one-byte step below must not run.
      continue;
    } else {
      // Only this byte is given up on; the next pass tries to decode again from the byte after it.
      append_escape(json, first);
    }
    text.remove_prefix(1);
  }
  return json + "\"";
}

}  // namespace bombsight
