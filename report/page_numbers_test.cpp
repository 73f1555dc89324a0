/*
 * Checks both formatters against tables of values and texts, with values on both sides of the
 * edges where the layout changes.
 */
#include "report/page_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace bombsight {
namespace {

TEST(PageNumbers, ThousandsSetApart) {
  // The lowest value has no positive counterpart in 64 bits, so it would catch code that negates
  // first.
  const std::pair<std::int64_t, std::string> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {20000, "20,000"},
      {589182, "589,182"},
      {-1234, "-1,234"},
      {-123, "-123"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(with_commas(value), text);
}

// Each unit changes where its rounding would show the next one's digits.
TEST(PageNumbers, DurationsRoundWithinTheirUnit) {
  // 9.994 still rounds to two decimals, while 9.996 would become 10.00 and so moves to one.
  const std::pair<double, std::string> cases[] = {
      {0.0, "0.00 s"},         {0.049, "0.05 s"},       {9.994, "9.99 s"},
      {9.996, "10.0 s"},       {59.94, "59.9 s"},       {59.96, "1 min 00 s"},
      {425.2, "7 min 05 s"},   {3599.4, "59 min 59 s"}, {3599.6, "1 h 00 min"},
      {10920.0, "3 h 02 min"}, {-1.0, "0.00 s"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(duration_text(seconds), text) << seconds;
}

}  // namespace
}  // namespace bombsight
