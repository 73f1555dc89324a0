#include "report/png_image.h"

#include <cassert>
#include <cstdlib>
#include <new>

namespace {

// stb_image_write goes on after an allocation that failed, so a failure must never come back to
// it: it leaves by an exception instead, which ends the report.
void* png_allocate(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* png_reallocate(void* block, std::size_t size) {
  void* grown = std::realloc(block, size);
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

}  // namespace

#define STBIW_MALLOC(size) png_allocate(size)
#define STBIW_REALLOC(block, size) png_reallocate(block, size)
#define STBIW_FREE(block) std::free(block)
#define STBIW_ASSERT(condition) assert(condition)
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace bombsight {

std::string encode_png(const RgbImage& image) {
  assert(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 3);
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, image.width, image.height, 3, image.pixels.data(),
                             image.width * 3) == 0) {
    throw std::bad_alloc();
  }
  return png;
}

}  // namespace bombsight
