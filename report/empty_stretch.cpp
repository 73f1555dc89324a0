#include "report/empty_stretch.h"

#include <algorithm>
#include <cassert>

namespace bombsight {

// Stretches only ever split as bombs fall, so the longest is easiest found backwards: with every
// bomb in place, then taking them away latest first, each time joining the two stretches beside
// the bomb taken. The longest can only grow that way, and a sort is the only cost beyond linear.
std::vector<std::int32_t> longest_empty_stretches(std::int32_t core_size,
                                                  std::span<const ScoredBomb> bombs) {
  const std::size_t count = bombs.size();
  std::vector<std::int32_t> longest(count);
  if (count == 0) return longest;

  // The bombs in the order of their cells, each with its place in the order they fell.
  std::vector<std::uint64_t> by_cell(count);
  for (std::size_t b = 0; b < count; ++b) {
    by_cell[b] = static_cast<std::uint64_t>(bombs[b].cell) << 32 | b;
  }
  std::sort(by_cell.begin(), by_cell.end());

  // For each bomb, in the order they fell: the stretch after it up to the next bomb around the
  // core, and its neighbours still standing.
  std::vector<std::uint32_t> after(count);
  std::vector<std::uint32_t> next(count);
  std::vector<std::uint32_t> previous(count);
  std::uint32_t widest = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint64_t here = by_cell[k];
    const std::uint64_t there = by_cell[(k + 1) % count];
    const auto b = static_cast<std::uint32_t>(here);
    const auto n = static_cast<std::uint32_t>(there);
    next[b] = n;
    previous[n] = b;
    // Around the end of the core where the next bomb's cell is not above this one's.
    std::int64_t stretch =
        static_cast<std::int64_t>(there >> 32) - static_cast<std::int64_t>(here >> 32) - 1;
    if (stretch < 0) stretch += core_size;
    after[b] = static_cast<std::uint32_t>(stretch);
    widest = std::max(widest, after[b]);
  }

  for (std::size_t b = count; b-- > 0;) {
    longest[b] = static_cast<std::int32_t>(widest);
    if (b == 0) break;
    const std::uint32_t p = previous[b];
    const std::uint32_t n = next[b];
    assert(p != b);
    after[p] += after[b] + 1;
    widest = std::max(widest, after[p]);
    next[p] = n;
    previous[n] = p;
  }
  return longest;
}

}  // namespace bombsight
