#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bombsight {

// One UTF-8 character read at the start of a text: its code point and length, or a length of 0
// for a byte that starts no well-formed character (overlong forms, surrogates and code points
// beyond U+10FFFF included).
struct Utf8Char {
  std::uint32_t code = 0;
  std::size_t length = 0;
};
Utf8Char decode_utf8(std::string_view text);

// Appends the UTF-8 form of the code point `code`, which must be one.
void append_utf8(std::string& out, std::uint32_t code);

}  // namespace bombsight
