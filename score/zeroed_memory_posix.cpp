#include <sys/mman.h>

#include "score/zeroed_memory.h"

namespace bombsight {

void* reserve_zeroed(std::size_t bytes) {
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  // Writes land all over these reservations: huge pages, where the system has them, save most
  // faults.
  madvise(memory, bytes, MADV_HUGEPAGE);
#endif
  return memory;
}

void release_zeroed(void* memory, std::size_t bytes) { munmap(memory, bytes); }

}  // namespace bombsight
