#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace bombsight {

// A core of one bit per cell, set once the cell is touched. Cell x is kept at bit x and again at
// bit x + core_size, so that a scan in either direction from any cell reads one straight stretch
// of bits and never wraps. A view: the words belong to whoever made them, zeroed, with room for
// 2 * core_size bits.
struct PackedCore {
  std::uint64_t* words;
  std::int64_t core_size;

  // Touches `cell`; false if it was touched already.
  bool touch(std::int64_t cell) const {
    std::uint64_t& word = words[cell >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (cell & 63);
    if (word & bit) return false;
    word |= bit;
    const std::int64_t twin = cell + core_size;
    words[twin >> 6] |= std::uint64_t{1} << (twin & 63);
    return true;
  }

  // The empty cells right before `cell`, counted up to `limit` (at least 1). The scan stops at
  // the latest at the cell itself, which must be touched.
  std::int64_t empty_before(std::int64_t cell, std::int64_t limit) const {
    const std::int64_t bit = cell + core_size - 1;
    std::int64_t word = bit >> 6;
    const int shift = static_cast<int>(63 - (bit & 63));
    if (const std::uint64_t bits = words[word] << shift; bits != 0) {
      return std::min<std::int64_t>(std::countl_zero(bits), limit);
    }
    for (std::int64_t count = 64 - shift; count < limit; count += 64) {
      if (const std::uint64_t bits = words[--word]; bits != 0) {
        return std::min<std::int64_t>(count + std::countl_zero(bits), limit);
      }
    }
    return limit;
  }

  // The empty cells right after `cell`, in the same way.
  std::int64_t empty_after(std::int64_t cell, std::int64_t limit) const {
    const std::int64_t bit = cell + 1;
    std::int64_t word = bit >> 6;
    const int shift = static_cast<int>(bit & 63);
    if (const std::uint64_t bits = words[word] >> shift; bits != 0) {
      return std::min<std::int64_t>(std::countr_zero(bits), limit);
    }
    for (std::int64_t count = 64 - shift; count < limit; count += 64) {
      if (const std::uint64_t bits = words[++word]; bits != 0) {
        return std::min<std::int64_t>(count + std::countr_zero(bits), limit);
      }
    }
    return limit;
  }

  // The gap at touched `cell`: the shorter of the empty runs on its two sides, at most `limit`.
  // Both sides are scanned to a growing reach, so the cost follows the shorter run.
  std::int64_t gap_at(std::int64_t cell, std::int64_t limit) const {
    for (std::int64_t reach = std::min<std::int64_t>(limit, 64);;
         reach = std::min(limit, 4 * reach)) {
      const std::int64_t before = empty_before(cell, reach);
      const std::int64_t after = empty_after(cell, reach);
      if (before < reach || after < reach || reach == limit) return std::min(before, after);
    }
  }
};

}  // namespace bombsight
