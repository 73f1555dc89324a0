/*
 * Encodes a small picture, decodes it with stb_image and compares size and pixels.
 */
#include "report/png_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace bombsight {
namespace {

// What a browser gets back from the PNG: the same pixels, to the byte.
TEST(EncodePng, DecodesToTheSamePixels) {
  RgbImage image;
  image.width = 7;
  image.height = 3;
  for (int i = 0; i < image.width * image.height * 3; ++i) {
    // The cast wraps at 256, and 37 is odd, so the 63 bytes all differ and a swapped channel,
    // pixel or row would show.
    image.pixels.push_back(static_cast<std::uint8_t>(i * 37 + 11));
  }
  const std::string png = encode_png(image);
  ASSERT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));

  int width = 0, height = 0, channels = 0;
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                            static_cast<int>(png.size()), &width, &height, &channels, 3),
      stbi_image_free);
  // Must hold before the pixels are read below.
  ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 3);
  // This is the file's own channel count, not the 3 asked for.
  EXPECT_EQ(channels, 3);
  EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), pixels.get()));
}

}  // namespace
}  // namespace bombsight
