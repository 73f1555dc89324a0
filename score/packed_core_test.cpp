#include "score/packed_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace bombsight {
namespace {

// The empty cells next to `cell` on one side, counted cell by cell around the circle.
std::int64_t naive_run(const std::set<std::int64_t>& touched, std::int64_t core_size,
                       std::int64_t cell, int direction, std::int64_t limit) {
  std::int64_t count = 0;
  for (std::int64_t x = cell + direction;; x += direction) {
    const std::int64_t wrapped = ((x % core_size) + core_size) % core_size;
    if (touched.count(wrapped) != 0 || count == limit) return count;
    ++count;
  }
}

TEST(PackedCore, ScansAgreeWithCountingCellByCell) {
  // Cores of every alignment to the 64-bit words, sparse and crowded, and runs that cross words,
  // the twin boundary and the guard words.
  std::mt19937 random(5);
  for (std::int64_t core_size = 1; core_size <= 300; ++core_size) {
    for (int density : {1, 8, 64}) {
      std::vector<std::uint64_t> words(PackedCore::words_for(core_size));
      const PackedCore core{words.data(), core_size};
      std::set<std::int64_t> touched;
      const auto cells = static_cast<int>(1 + core_size / density);
      for (int i = 0; i < cells; ++i) {
        const std::int64_t cell = static_cast<std::int64_t>(random() % core_size);
        const bool fresh = !core.touched(cell);
        if (fresh) core.mark(cell);
        EXPECT_EQ(fresh, touched.insert(cell).second) << core_size << " " << cell;
      }
      for (std::int64_t cell : touched) {
        for (std::int64_t limit : {std::int64_t{1}, std::int64_t{63}, std::int64_t{64},
                                   std::int64_t{65}, core_size, core_size + 1}) {
          const std::int64_t before = naive_run(touched, core_size, cell, -1, limit);
          const std::int64_t after = naive_run(touched, core_size, cell, +1, limit);
          ASSERT_EQ(core.empty_before(cell, limit), before) << core_size << " " << cell;
          ASSERT_EQ(core.empty_after(cell, limit), after) << core_size << " " << cell;
          ASSERT_EQ(core.gap_at(cell, limit), std::min(before, after)) << core_size << " " << cell;
        }
      }
      // A simulation measures the runs beside a cell before it marks it: they end at the
      // nearest touched cells.
      for (std::int64_t cell = 0; cell < core_size; ++cell) {
        ASSERT_EQ(core.touched(cell), touched.count(cell) != 0) << core_size << " " << cell;
        if (touched.count(cell) != 0) continue;
        for (std::int64_t limit : {std::int64_t{57}, std::int64_t{64}, core_size}) {
          ASSERT_EQ(core.empty_before(cell, limit), naive_run(touched, core_size, cell, -1, limit))
              << core_size << " " << cell;
          ASSERT_EQ(core.empty_after(cell, limit), naive_run(touched, core_size, cell, +1, limit))
              << core_size << " " << cell;
        }
      }
      // Clearing the words of every touched cell empties the core, guard words included.
      for (std::int64_t cell : touched) core.clear_words_of(cell);
      EXPECT_TRUE(std::all_of(words.begin(), words.end(), [](std::uint64_t w) { return w == 0; }));
    }
  }
}

}  // namespace
}  // namespace bombsight
