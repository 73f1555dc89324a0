#include <windows.h>

#include "score/zeroed_memory.h"

namespace bombsight {

// Committed pages are zero-filled by the system when first touched.
void* reserve_zeroed(std::size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void release_zeroed(void* memory, std::size_t) { VirtualFree(memory, 0, MEM_RELEASE); }

}  // namespace bombsight
