#include <cstdlib>

#include "score/zeroed_memory.h"

namespace bombsight {

// WebAssembly memory only grows and has no pages to leave untouched: the reservation is zeroed
// at once.
void* reserve_zeroed(std::size_t bytes) { return std::calloc(bytes, 1); }

void release_zeroed(void* memory, std::size_t) { std::free(memory); }

}  // namespace bombsight
