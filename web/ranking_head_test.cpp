#include "web/ranking_head.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/best_table.h"

namespace bombsight {
namespace {

// Each name of the head's second line starts where its field of a row starts, for rows of
// five-digit numbers.
TEST(RankingHead, LinesUpWithTheRows) {
  EXPECT_EQ(ranking_head(1), "#1\nstep   -> ratio\n");
  for (int count = 1; count <= max_generators; ++count) {
    std::vector<Pair> pairs(static_cast<std::size_t>(count), Pair{-1234, 12345});
    const std::string row = format_best_line(pairs, 123456, 8000);
    const std::string head = ranking_head(count);
    const std::string columns = head.substr(head.find('\n') + 1);
    for (std::size_t at = 0; at < columns.size(); ++at) {
      const bool starts = columns[at] != ' ' && (at == 0 || columns[at - 1] == ' ');
      if (!starts || columns[at] == '\n') continue;
      EXPECT_NE(row[at], ' ') << count << ": " << columns << row;
      EXPECT_TRUE(at == 0 || row[at - 1] == ' ') << count << ": " << columns << row;
    }
    EXPECT_EQ(columns.find("-> ratio"), row.find("->")) << count;
  }
}

}  // namespace
}  // namespace bombsight
