#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace bombsight {

// A core of one bit per cell, set once the cell is touched. Cell x is kept at bit x and again at
// bit x + core_size, so that a scan in either direction from any cell reads one straight stretch
// of bits and never wraps. A view: the words belong to whoever made them, words(core_size) of
// them, zeroed; a word of nothing before and after the bits lets every scan read a whole word on
// either side of a cell.
struct PackedCore {
  std::uint64_t* words;
  std::int64_t core_size;

  static std::size_t words_for(std::int64_t core_size) {
    return static_cast<std::size_t>((2 * core_size + 63) / 64 + 2);
  }

  bool touched(std::int64_t cell) const { return (at(cell) >> (cell & 63)) & 1; }

  // Touches `cell`, which was not touched. A simulation measures the runs beside a cell before it
  // marks it, so that no scan waits for the stores of that mark.
  void mark(std::int64_t cell) const {
    at(cell) |= std::uint64_t{1} << (cell & 63);
    const std::int64_t twin = cell + core_size;
    at(twin) |= std::uint64_t{1} << (twin & 63);
  }

  // Zeroes the words that hold `cell` and its twin, and so every cell that shares them.
  void clear_words_of(std::int64_t cell) const {
    at(cell) = 0;
    at(cell + core_size) = 0;
  }

  // The empty cells right before `cell`, counted up to `limit` (at least 1). Some cell must be
  // touched, the cell itself or another: the scan stops at the nearest, a whole turn away at
  // most. Short runs take no loop: on a little-endian machine the 8 bytes up to the one before
  // the cell are read at once (57 cells or more), elsewhere, or where they are all empty, the
  // 64 bits up to it, whatever word they lie in. The bytes are quicker to read than two words,
  // but would wait for a store to either word that is still under way: hence scans before marks.
  std::int64_t empty_before(std::int64_t cell, std::int64_t limit) const {
    const std::int64_t bit = cell + core_size - 1;
    if constexpr (std::endian::native == std::endian::little) {
      // The byte of the bit is the top one, and the bit lands at the top of the 64.
      const std::uint64_t bits = bytes_from((bit >> 3) - 7) << (7 - (bit & 7));
      if (bits != 0) return std::min<std::int64_t>(std::countl_zero(bits), limit);
    }
    const int shift = static_cast<int>(bit & 63);
    const std::uint64_t* word = &at(bit);
    // The bit itself lands at the top; the word below fills in the 63 bits under it (none when
    // the bit is the top one of its word, as two shifts never shift by 64).
    const std::uint64_t bits = word[0] << (63 - shift) | (word[-1] >> 1) >> shift;
    if (bits != 0) return std::min<std::int64_t>(std::countl_zero(bits), limit);
    for (std::int64_t count = 64; count < limit; count += 64) {
      --word;
      if (const std::uint64_t more = word[0] << (63 - shift) | (word[-1] >> 1) >> shift;
          more != 0) {
        return std::min<std::int64_t>(count + std::countl_zero(more), limit);
      }
    }
    return limit;
  }

  // The empty cells right after `cell`, in the same way.
  std::int64_t empty_after(std::int64_t cell, std::int64_t limit) const {
    const std::int64_t bit = cell + 1;
    if constexpr (std::endian::native == std::endian::little) {
      const std::uint64_t bits = bytes_from(bit >> 3) >> (bit & 7);
      if (bits != 0) return std::min<std::int64_t>(std::countr_zero(bits), limit);
    }
    const int shift = static_cast<int>(bit & 63);
    const std::uint64_t* word = &at(bit);
    const std::uint64_t bits = word[0] >> shift | (word[1] << 1) << (63 - shift);
    if (bits != 0) return std::min<std::int64_t>(std::countr_zero(bits), limit);
    for (std::int64_t count = 64; count < limit; count += 64) {
      ++word;
      if (const std::uint64_t more = word[0] >> shift | (word[1] << 1) << (63 - shift); more != 0) {
        return std::min<std::int64_t>(count + std::countr_zero(more), limit);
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

 private:
  // The word of bit `bit`, after the leading word of nothing.
  std::uint64_t& at(std::int64_t bit) const { return words[(bit >> 6) + 1]; }

  // The 8 bytes from byte `byte` of the bits (bit x in byte x / 8, after the leading word of
  // nothing), as one number: on a little-endian machine, bit x % 8 of byte x / 8 is bit x.
  std::uint64_t bytes_from(std::int64_t byte) const {
    std::uint64_t bits;
    std::memcpy(&bits, reinterpret_cast<const unsigned char*>(words) + 8 + byte, sizeof bits);
    return bits;
  }
};

}  // namespace bombsight
