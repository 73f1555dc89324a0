#include "search/candidates_taken.h"

#include <atomic>

namespace bombsight {
namespace {

std::atomic<std::uint64_t> taken{0};

}  // namespace

std::uint64_t candidates_taken() { return taken.load(std::memory_order_relaxed); }

void add_candidates_taken(std::uint64_t count) {
  // One writer: no read-modify-write needed.
  taken.store(taken.load(std::memory_order_relaxed) + count, std::memory_order_relaxed);
}

}  // namespace bombsight
