/*
 * Escapes text in one pass, taking a decoded character, or a single bad byte, off the front of the
 * view until it is empty.
 */
#include "report/html_text.h"

#include <cstdint>

#include "text/utf8.h"

namespace bombsight {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

// Characters that HTML forbids in a page's text although UTF-8 can carry them.
bool is_noncharacter(std::uint32_t code) {
  // The mask finds the last two codes of every plane, such as U+FFFE and U+1FFFF.
  return (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
}

}  // namespace

std::string html_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Utf8Char c = decode_utf8(text);
    if (c.length == 0) {
      out += replacement;
      // One byte alone is dropped, so decoding can resume at a valid character right after it.
      text.remove_prefix(1);
      continue;
    }
    switch (c.code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (c.code < 0x20 || c.code == 0x7F) {
          // A tab, 0x09, becomes U+2409; DEL lies outside that run and has U+2421.
          append_utf8(out, c.code == 0x7F ? 0x2421 : 0x2400 + c.code);
        } else if ((c.code >= 0x80 && c.code < 0xA0) || is_noncharacter(c.code)) {
          out += replacement;
        } else {
          out.append(text.substr(0, c.length));
        }
    }
    text.remove_prefix(c.length);
  }
  return out;
}

}  // namespace bombsight
