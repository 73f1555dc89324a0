#pragma once

#include <cstdint>
#include <string_view>

namespace bombsight {

// The CRC-32 of `bytes` (the polynomial of zip and PNG): it catches every change of one bit, and
// of any run of bits up to 32 long, in a file read back. Given the CRC-32 of what came `before`,
// that of everything together.
std::uint32_t crc32(std::string_view bytes, std::uint32_t before = 0);

}  // namespace bombsight
