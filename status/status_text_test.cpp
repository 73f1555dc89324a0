#include "status/status_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bombsight {
namespace {

// What the line makes of the figures: the share, the count and the time left, each only when it
// can be this search's. How a time is worded is the durations' own (text_test).
TEST(StatusText, SaysWhatTheFiguresTell) {
  struct Case {
    StatusFigures figures;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{84213000, 204800000, 7 * 60}, "41% | 84,213,000 of 204,800,000 candidates | 7 min left"},
      {{1, 3, 3 * 86400 + 4 * 3600}, "33% | 1 of 3 candidates | 3 days 4 h left"},
      // Counted, but no pace yet.
      {{0, 6533245, std::nullopt}, "0% | 0 of 6,533,245 candidates"},
      // Not counted yet, endless, or too long to count: no share, and no time left either.
      {{84213000, std::nullopt, std::nullopt}, "84,213,000 candidates"},
      {{999, std::nullopt, 12}, "999 candidates"},
      // Rounded down, and never 100% before the last candidate, however close.
      {{1999, 2000, 0.4}, "99% | 1,999 of 2,000 candidates | 1 s left"},
      {{18446744073709551614u, 18446744073709551615u, 1},
       "99% | 18,446,744,073,709,551,614 of 18,446,744,073,709,551,615 candidates | 1 s left"},
      {{2000, 2000, 0}, "100% | 2,000 of 2,000 candidates | 0 s left"},
      // A total that cannot be this search's is left out, with the time it would give.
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

}  // namespace
}  // namespace bombsight
