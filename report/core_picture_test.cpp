/*
 * Checks the picture of a core in three stages: a table of layouts, the shades along the ramp, and
 * a small core drawn in full. The table pins exact numbers together with two bounds that hold for
 * any layout. The drawing test builds on the other two, taking its expected pixels from the layout
 * and from bomb_shade().
 */
#include "report/core_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace bombsight {
namespace {

struct LayoutCase {
  std::int32_t core_size;
  std::int64_t most_dots;
  std::int64_t cells_per_dot;
  std::int64_t dots;
  int columns;
  int rows;

  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.core_size; }
};

class CoreLayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(CoreLayoutTable, FitsTheDotsInRowsOfAboutFiveToFour) {
  const LayoutCase& c = GetParam();
  const CoreLayout layout = lay_out_core(c.core_size, c.most_dots);
  EXPECT_EQ(layout.cells_per_dot, c.cells_per_dot);
  EXPECT_EQ(layout.dots, c.dots);
  EXPECT_EQ(layout.columns, c.columns);
  EXPECT_EQ(layout.rows, c.rows);
  EXPECT_LE(layout.dots, c.most_dots);
  EXPECT_GE(std::int64_t{layout.columns} * layout.rows, layout.dots);
}

// For 8000 cells, columns² × 4 must reach 8000 × 5 = 40000, so 100 columns and 80 rows. A single
// dot would ask for two columns, but columns are capped at the number of dots.
INSTANTIATE_TEST_SUITE_P(Cores, CoreLayoutTable,
                         testing::Values(LayoutCase{8000, 16384, 1, 8000, 100, 80},
                                         LayoutCase{1, 16384, 1, 1, 1, 1},
                                         LayoutCase{2, 16384, 1, 2, 2, 1},
                                         LayoutCase{16384, 16384, 1, 16384, 144, 114},
                                         // One cell more, and every dot stands for two.
                                         LayoutCase{16385, 16384, 2, 8193, 102, 81},
                                         LayoutCase{55440, 16384, 4, 13860, 132, 105},
                                         LayoutCase{std::numeric_limits<std::int32_t>::max(), 16384,
                                                    131072, 16384, 144, 114}));

TEST(BombShade, DarkFirstLightLastAndBeyond) {
  const auto lightness = [](Rgb c) { return 299 * c.red + 587 * c.green + 114 * c.blue; };
  const std::int64_t scale = 8000;
  EXPECT_EQ(bomb_shade(0, scale), shade_ramp().front());
  EXPECT_EQ(bomb_shade(scale, scale), shade_ramp().back());
  EXPECT_EQ(bomb_shade(5 * scale, scale), shade_ramp().back());
  // The ramp has eight steps between its nine colours, so 64 samples put eight in each: every 125
  // moves advance 32 256ths of a step, and each must be strictly lighter than the last.
  const std::int64_t step = scale / 64;
  for (std::int64_t move = 0; move < scale; move += step) {
    EXPECT_LT(lightness(bomb_shade(move, scale)), lightness(bomb_shade(move + step, scale)))
        << move;
  }
}

// A core of ten cells in five dots of two cells, three to a row: the first bomb on a dot's
// cells shades it, and the sixth place lies past the core.
TEST(DrawCore, ShadesEachDotByItsFirstBomb) {
  const CoreLayout layout = lay_out_core(10, 5);
  ASSERT_EQ(layout.cells_per_dot, 2);
  ASSERT_EQ(layout.columns, 3);
  ASSERT_EQ(layout.rows, 2);
  // Cells 3 and 2 share dot 1, and cells 9 and 8 share dot 4, so the bombs at moves 4 and 6 must
  // leave the shades of moves 0 and 2 in place.
  const std::vector<ScoredBomb> bombs = {{.cell = 3, .move = 0, .gap = 1},
                                         {.cell = 9, .move = 2, .gap = 1},
                                         {.cell = 2, .move = 4, .gap = 0},
                                         {.cell = 8, .move = 6, .gap = 0}};
  const RgbImage image = draw_core(layout, bombs, 8);
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  const std::vector<Rgb> expected = {never_bombed, shade_ramp()[0],  never_bombed,
                                     never_bombed, bomb_shade(2, 8), past_the_core};
  for (std::size_t dot = 0; dot < expected.size(); ++dot) {
    const Rgb seen{image.pixels[dot * 3], image.pixels[dot * 3 + 1], image.pixels[dot * 3 + 2]};
    EXPECT_EQ(seen, expected[dot]) << "dot " << dot;
  }
  EXPECT_EQ(place_of_cell(layout, 9).column, 1);
  EXPECT_EQ(place_of_cell(layout, 9).row, 1);
}

}  // namespace
}  // namespace bombsight
