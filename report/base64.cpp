/*
 * Encodes bytes three at a time as four digits of six bits each, then pads a last group of one or
 * two bytes, so the output length is always a multiple of four.
 */
#include "report/base64.h"

#include <cstdint>

namespace bombsight {

std::string base64(std::string_view bytes) {
  static constexpr char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  // Going through unsigned char keeps a byte such as 0xFF from sign-extending over the other bytes
  // of its group.
  const auto byte = [&](std::size_t i) -> std::uint32_t {
    return static_cast<unsigned char>(bytes[i]);
  };
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
    out += digits[group >> 18];
    out += digits[(group >> 12) & 63];
    out += digits[(group >> 6) & 63];
    out += digits[group & 63];
  }
  const std::size_t left = bytes.size() - at;
  if (left > 0) {
    const std::uint32_t group = byte(at) << 16 | (left == 2 ? byte(at + 1) << 8 : 0);
    out += digits[group >> 18];
    out += digits[(group >> 12) & 63];
    out += left == 2 ? digits[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace bombsight
