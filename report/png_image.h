#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bombsight {

// A picture of 8-bit red, green and blue, rows from the top, each left to right.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3 bytes
};

// The picture as the bytes of a PNG file. Throws std::bad_alloc if memory runs out.
std::string encode_png(const RgbImage& image);

}  // namespace bombsight
