/*
 * Checks longest_empty_stretches by comparing its whole result, so its length counts as much as
 * its values: one element for each bomb, none for no bombs. The test turns a case's cells into
 * bombs in the order given, and the cases vary that order, the core size and where the longest
 * stretch lies.
 */
#include "report/empty_stretch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace bombsight {
namespace {

struct StretchCase {
  std::string name;
  std::int32_t core_size;
  std::vector<std::int32_t> cells;  // bombed in this order
  std::vector<std::int32_t> longest;

  friend void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }
};

class LongestEmptyStretch : public testing::TestWithParam<StretchCase> {};

TEST_P(LongestEmptyStretch, AfterEachBomb) {
  const StretchCase& c = GetParam();
  std::vector<ScoredBomb> bombs;
  for (const std::int32_t cell : c.cells) {
    // The size is read before the bomb is added, so the moves run 0, 1, 2 and on.
    bombs.push_back({.cell = cell, .move = static_cast<std::int64_t>(bombs.size()), .gap = 0});
  }
  EXPECT_EQ(longest_empty_stretches(c.core_size, bombs), c.longest);
}

// In AroundTheEnd the bomb on 8 splits cells 6..2 into 6..7 and 9..2, so 7 falls to 4.
INSTANTIATE_TEST_SUITE_P(
    Patterns, LongestEmptyStretch,
    testing::Values(StretchCase{"NoBombs", 10, {}, {}},
                    StretchCase{"OneBombLeavesTheRest", 10, {4}, {9}},
                    StretchCase{"OneCellCore", 1, {0}, {0}},
                    // Cells 6..2 around the end of the core are the longest after the second.
                    StretchCase{"AroundTheEnd", 10, {3, 5, 8}, {9, 7, 4}},
                    StretchCase{"BombsOutOfCellOrder", 10, {9, 0, 5, 2}, {9, 8, 4, 3}},
                    StretchCase{"EveryCell", 4, {0, 2, 1, 3}, {3, 1, 1, 0}},
                    StretchCase{"TheLongestAtTheEnd", 100, {0, 10, 20}, {99, 89, 79}},
                    StretchCase{"LargestCore",
                                2147483647,
                                {2147483646, 0, 1073741823},
                                {2147483646, 2147483645, 1073741822}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace bombsight
