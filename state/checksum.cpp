/*
 * Computes the CRC-32 a byte at a time, low bit first, from a table built at compile time.
 */
#include "state/checksum.h"

#include <array>

namespace bombsight {
namespace {

constexpr std::array<std::uint32_t, 256> crc_table = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

}  // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t before) {
  // Undoes the final inversion of the earlier result, so crc32(b, crc32(a)) equals the CRC of a
  // followed by b.
  std::uint32_t c = before ^ 0xffffffffu;
  for (const char byte : bytes) {
    c = crc_table[(c ^ static_cast<unsigned char>(byte)) & 0xffu] ^ (c >> 8);
  }
  return c ^ 0xffffffffu;
}

}  // namespace bombsight
