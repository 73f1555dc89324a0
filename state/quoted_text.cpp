/*
 * Turns bytes into one quoted line of printable ASCII and back again. The writer gives each byte
 * exactly one spelling and the reader refuses any other, so two different quoted forms never stand
 * for the same text.
 */
#include "state/quoted_text.h"

namespace bombsight {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

int hex_value(char c) {
  // Upper-case digits get -1, since the writer uses lower-case ones.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

}  // namespace

std::string quoted_text(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // A plain char may be negative; unsigned, 0xff splits into 15 and 15 and becomes \xff, with
    // both indexes inside hex_digits.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
      case '\\':
        quoted += '\\';
        quoted += c;
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (printable(byte)) {
          quoted += c;
        } else {
          quoted += "\\x";
          quoted += hex_digits[byte >> 4];
          quoted += hex_digits[byte & 0xf];
        }
    }
  }
  quoted += '"';
  return quoted;
}

std::optional<std::string> unquoted_text(std::string_view quoted) {
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  quoted = quoted.substr(1, quoted.size() - 2);
  std::string text;
  for (std::size_t at = 0; at < quoted.size(); ++at) {
    const char c = quoted[at];
    if (c == '"' || !printable(static_cast<unsigned char>(c))) return std::nullopt;
    if (c != '\\') {
      text += c;
      continue;
    }
    // Steps onto the escaped character; a backslash with nothing after it is refused.
    if (++at == quoted.size()) return std::nullopt;
    switch (quoted[at]) {
      case '"':
      case '\\':
        text += quoted[at];
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 't':
        text += '\t';
        break;
      case 'x': {
        // Both digits must lie inside the text: in \x4 the x is at 1 and the size is 3, so 1 + 2
        // is already too far.
        if (at + 2 >= quoted.size()) return std::nullopt;
        const int high = hex_value(quoted[at + 1]);
        const int low = hex_value(quoted[at + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const auto byte = static_cast<unsigned char>(high * 16 + low);
        // Only what quoted_text() writes this way: any other byte stands for itself.
        if (printable(byte) || byte == '\n' || byte == '\r' || byte == '\t') return std::nullopt;
        text += static_cast<char>(byte);
        // Leaves `at` on the second digit, which the loop then steps past.
        at += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return text;
}

}  // namespace bombsight
