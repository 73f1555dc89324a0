#pragma once

#include <cstddef>

namespace bombsight {

// Memory that reads as zero and costs the system a page only once something is written there, so
// a large reservation that is mostly never touched is cheap: zeroed_memory_posix.cpp and
// zeroed_memory_windows.cpp. Returns nullptr if the system refuses.
void* reserve_zeroed(std::size_t bytes);

// Gives back what reserve_zeroed(bytes) returned.
void release_zeroed(void* memory, std::size_t bytes);

}  // namespace bombsight
