#pragma once

#include <cstdint>
#include <string_view>

namespace bombsight {

// The CRC-32 of `bytes` (the polynomial of zip and PNG): it catches every change of one bit, and
// of any run of bits up to 32 long, in a file read back.
std::uint32_t crc32(std::string_view bytes);

}  // namespace bombsight
