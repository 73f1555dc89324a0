#include "status/status_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace bombsight {
namespace {

TEST(StatusText, Lines) {
  struct Case {
    StatusFigures figures;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{84213000, 204800000, 7 * 60}, "41% | 84,213,000 of 204,800,000 candidates | 7 min left"},
      {{0, 6533245, std::nullopt}, "0% | 0 of 6,533,245 candidates"},
      // Not counted yet, endless, or too long to count.
      {{84213000, std::nullopt, std::nullopt}, "84,213,000 candidates"},
      {{999, std::nullopt, 12}, "999 candidates"},
      // Rounded down, and never 100% before the last candidate.
      {{1999, 2000, 0.4}, "99% | 1,999 of 2,000 candidates | 1 s left"},
      {{18446744073709551614u, 18446744073709551615u, 1},
       "99% | 18,446,744,073,709,551,614 of 18,446,744,073,709,551,615 candidates | 1 s left"},
      {{2000, 2000, 0}, "100% | 2,000 of 2,000 candidates | 0 s left"},
      // A total that cannot be this search's is left out.
      {{2001, 2000, 3}, "2,001 candidates"},
      {{5, 0, 3}, "5 candidates"},
      // One is one candidate, tried or in all.
      {{1, std::nullopt, std::nullopt}, "1 candidate"},
      {{0, 1, 2}, "0% | 0 of 1 candidate | 2 s left"},
      {{1, 1, 0}, "100% | 1 of 1 candidate | 0 s left"},
      {{1, 2, 1}, "50% | 1 of 2 candidates | 1 s left"},
  };
  for (const Case& c : cases) EXPECT_EQ(status_text(c.figures), c.text);
}

TEST(StatusText, TimeLeft) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0 s left"},
      {0.2, "1 s left"},
      {42, "42 s left"},
      {59.0, "59 s left"},
      // From a minute on, in whole minutes, to the nearest.
      {59.2, "1 min left"},
      {89, "1 min left"},
      {90, "2 min left"},
      {7 * 60 + 20, "7 min left"},
      {3569, "59 min left"},
      // From an hour on, hours and minutes; a minute that rounds up to the hour makes it.
      {3571, "1 h left"},
      {2 * 3600 + 5 * 60, "2 h 5 min left"},
      {23 * 3600 + 59 * 60, "23 h 59 min left"},
      // From a day on, days and hours.
      {86399, "1 day left"},
      {3 * 86400 + 4 * 3600 + 1000, "3 days 4 h left"},
      {2 * 86400, "2 days left"},
      {4000.0 * 86400, "4,000 days left"},
      // What a pace of next to nothing gives.
      {1e300, "370,370,370 days 9 h left"},
      {std::numeric_limits<double>::infinity(), "370,370,370 days 9 h left"},
      {std::nan(""), "0 s left"},
      {-5, "0 s left"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(time_left_text(seconds), text) << seconds;
}

}  // namespace
}  // namespace bombsight
