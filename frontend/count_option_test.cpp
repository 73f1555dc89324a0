#include "frontend/count_option.h"

#include <gtest/gtest.h>

namespace bombsight {
namespace {

TEST(CountOption, SaysTheCountAndTheSliceShare) {
  const struct {
    std::uint64_t candidates;
    std::optional<Slice> slice;
    const char* line;
  } cases[] = {
      {1, std::nullopt, "1 candidate\n"},
      {0, std::nullopt, "0 candidates\n"},
      {19'980, std::nullopt, "19,980 candidates\n"},
      {204'800, std::nullopt, "204,800 candidates\n"},
      // 78 rounds of four blocks of 64, and 12 candidates more, which the last round's mix gives
      // to slice 1.
      {19'980, Slice{1, 4}, "19,980 candidates, 5,004 of them in slice 1/4\n"},
      {19'980, Slice{3, 4}, "19,980 candidates, 4,992 of them in slice 3/4\n"},
      {100, Slice{1, 1}, "100 candidates, 100 of them in slice 1/1\n"},
      {1, Slice{1, 2}, "1 candidate, 0 of them in slice 1/2\n"},
      {1, Slice{2, 2}, "1 candidate, 1 of them in slice 2/2\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(count_line(c.candidates, c.slice), c.line);
  }
}

}  // namespace
}  // namespace bombsight
