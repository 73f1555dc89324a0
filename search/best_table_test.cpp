/*
 * Checks how ranked candidates are kept in a table and printed, through record_candidate,
 * format_best_line and print_best_table. The layout of a line is pinned to literal strings; the
 * ranking tests mostly build their expected output with format_best_line itself, so they stay
 * about order and acceptance. They share a fixture that offers candidates one at a time and reads
 * the ranking back by increment. Listings go to a console of their own, so progress lines do not
 * mix with them.
 */
#include "search/best_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "console/memory_console.h"

namespace bombsight {
namespace {

constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();

// score is a Score and not a 32-bit value, so that cases can go past 2^32; line includes the
// newline that ends it.
struct LineCase {
  std::vector<Pair> pairs;
  Score score;
  std::int32_t core_size;
  std::string line;
};

// Each value is padded to five places and followed by a blank, and the arrow brings a blank of its
// own: after a lone 3 come four places of padding and two blanks, six in all.
TEST(FormatBestLine, Layouts) {
  const std::vector<LineCase> cases = {
      {{{0, 3}}, 400, 8000, "3      -> 0.050000\n"},
      {{{0, 3}, {100, 7}}, 800, 8000, "3     100   7      -> 0.100000\n"},
      {{{0, 3044}}, 589182, 8000, "3044   -> 73.647750\n"},
      // Wider values are printed whole, each still followed by one blank.
      {{{0, -3}, {123456, -1234}}, 100, 300, "-3    123456 -1234  -> 0.333333\n"},
      {{{0, int32_min}, {int32_max, -1}},
       int32_max,
       1,
       "-2147483648 2147483647 -1     -> 2147483647.000000\n"},
      // The first generator's offset is never shown, whatever it holds.
      {{{999, 3}, {1, 2}, {-5, 12345}}, 3, 3, "3     1     2     -5    12345  -> 1.000000\n"},
      // Scores beyond 32 bits are divided whole.
      {{{0, 7}}, 4294967301, 1000000, "7      -> 4294.967301\n"},
      {{{0, 1073741823}}, 16793991214, 2147483646, "1073741823  -> 7.820312\n"},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(format_best_line(c.pairs, c.score, c.core_size), c.line);
  }
}

// Candidates told apart by their increment; the offset of the second generator is unreduced.
std::vector<Pair> candidate(std::int32_t id) { return {{77, id}, {-9000, 2 * id}}; }

// Divides by a core size of 1000, so a score of 250 shows as 0.250000.
std::string line_of(std::int32_t id, Score score) {
  return format_best_line(candidate(id), score, 1000);
}

// GoogleTest builds a new fixture for each test, so each one starts with twenty empty rows and no
// output.
class RecordCandidate : public testing::Test {
 protected:
  bool record(std::int32_t id, Score score) {
    return record_candidate(table_, candidate(id), score, 1000, console_.out());
  }
  // The increments that identify the candidates in rows 0 to 19; 0 for an empty row.
  std::vector<std::int32_t> ranking() const {
    // Ids must not be 0, or a filled row would look like an empty one.
    std::vector<std::int32_t> ids;
    for (const BestEntry& entry : table_) {
      ids.push_back(entry.pairs[0].increment);
    }
    return ids;
  }

  BestTable table_{};
  MemoryConsole console_;
};

TEST_F(RecordCandidate, FillsRowCompletelyAndFlushesItsLine) {
  EXPECT_TRUE(record(5, 250));

  // The row keeps the first generator's offset, 77, although the printed line leaves it out.
  BestEntry expected;
  expected.score = 250;
  expected.pairs[0] = {77, 5};
  expected.pairs[1] = {-9000, 10};
  EXPECT_EQ(table_[0].score, expected.score);
  EXPECT_EQ(table_[0].pairs, expected.pairs);
  EXPECT_EQ(table_[1].score, 0);
  EXPECT_EQ(table_[1].pairs, BestEntry{}.pairs);
  EXPECT_EQ(console_.flushed(), "5     -9000 10     -> 0.250000\n");
}

// An empty row scores 0 and a tie with the last row is refused, so free rows do not help a
// candidate that scores 0 or less.
TEST_F(RecordCandidate, ScoresOfZeroOrLessNeverEnter) {
  for (const std::int32_t score : {0, -1, int32_min}) {
    EXPECT_FALSE(record(1, score));
  }
  // A refused candidate leaves no progress line either, as the check comes before the write.
  EXPECT_EQ(console_.text(), "");
  record(2, 10);
  EXPECT_FALSE(record(3, 0));
  EXPECT_EQ(ranking()[0], 2);
  EXPECT_EQ(ranking()[1], 0);
  EXPECT_EQ(console_.text(), line_of(2, 10));
}

// Each arrival beats every row, so the shift runs up to row 0. The 21st arrival finds 20 filled
// rows and pushes out id 1, whose score is 10.
TEST_F(RecordCandidate, RisingScoresEachTakeTheTop) {
  std::string lines;
  for (std::int32_t id = 1; id <= 21; ++id) {
    EXPECT_TRUE(record(id, id * 10));
    lines += line_of(id, id * 10);
    EXPECT_EQ(ranking()[0], id);
  }
  EXPECT_EQ(console_.text(), lines);
  // The first candidate has left; 21 down to 2 remain, best first.
  for (std::size_t row = 0; row < table_.size(); ++row) {
    EXPECT_EQ(table_[row].score, static_cast<std::int32_t>(21 - row) * 10) << "row " << row;
    // The second pair is checked too: rows must move whole, not just their scores.
    EXPECT_EQ(table_[row].pairs[1].increment, 2 * static_cast<std::int32_t>(21 - row));
  }
}

TEST_F(RecordCandidate, EqualScoresKeepOrderOfArrival) {
  std::string lines;
  for (std::int32_t id = 1; id <= 20; ++id) {
    EXPECT_TRUE(record(id, 7));
    lines += line_of(id, 7);
  }
  // The table is full and its last row holds 7, so another 7 only ties and is refused.
  EXPECT_FALSE(record(21, 7));
  EXPECT_EQ(console_.text(), lines);
  for (std::size_t row = 0; row < table_.size(); ++row) {
    EXPECT_EQ(ranking()[row], static_cast<std::int32_t>(row) + 1);
  }
}

TEST_F(RecordCandidate, TieGoesBelowEqualRow) {
  // Scores 200, 190, ..., 10 in rows 0 to 19, candidate ids 1 to 20.
  for (std::int32_t id = 1; id <= 20; ++id) {
    record(id, 210 - id * 10);
  }
  const std::string before = console_.text();

  // Row 5 holds id 6 with 210 - 60 = 150. The newcomer ties with it and lands in row 6; the rows
  // from there on move down one and id 20, with score 10, drops out, which leaves 20 in the last
  // row.
  EXPECT_TRUE(record(99, table_[5].score));

  EXPECT_EQ(console_.text(), before + line_of(99, 150));
  const std::vector<std::int32_t> expected = {1,  2,  3,  4,  5,  6,  99, 7,  8,  9,
                                              10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  EXPECT_EQ(ranking(), expected);
  EXPECT_EQ(table_[6].score, 150);
  EXPECT_EQ(table_[19].score, 20);
}

TEST_F(RecordCandidate, LowerThanFullTableIsDropped) {
  for (std::int32_t id = 1; id <= 20; ++id) {
    record(id, 100 + id);
  }
  const std::string before = console_.text();
  // The last row holds id 1 with 101: 101 ties and 100 is lower, while 102 gets in, below id 2,
  // which has the same score.
  EXPECT_FALSE(record(50, 101));
  EXPECT_FALSE(record(51, 100));
  EXPECT_TRUE(record(52, 102));
  EXPECT_EQ(console_.text(), before + line_of(52, 102));
  EXPECT_EQ(ranking()[19], 52);
  EXPECT_EQ(table_[18].score, 102);
}

// Scores that 32 bits would wrap to negative values or to ties with small ones rank, tie and
// print by their whole value.
TEST_F(RecordCandidate, ScoresBeyond32BitsKeepTheirOrder) {
  constexpr Score two_to_31 = Score{1} << 31;
  constexpr Score two_to_32 = Score{1} << 32;
  struct Arrival {
    std::int32_t id;
    Score score;
  };
  // Cut to 32 bits, 2^31 + 1 would turn negative, 2^32 + 5 would become 5 and tie with id 2, and 3
  // * 2^32 would become 0 and be refused.
  const Arrival arrivals[] = {{1, two_to_31 + 1}, {2, 5},
                              {3, two_to_32 + 5}, {4, two_to_32 + 5},
                              {5, two_to_31 - 1}, {6, 3 * two_to_32}};
  std::string lines;
  for (const Arrival& a : arrivals) {
    EXPECT_TRUE(record(a.id, a.score)) << a.id;
    lines += line_of(a.id, a.score);
  }
  EXPECT_EQ(console_.text(), lines);
  const std::vector<std::int32_t> expected = {6, 3, 4, 1, 5, 2, 0, 0, 0, 0,
                                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(ranking(), expected);
  EXPECT_EQ(line_of(4, two_to_32 + 5), "4     -9000 8      -> 4294967.301000\n");

  // Once every row holds 2^32 + 5 or more, neither lower scores nor ties with the last row enter.
  for (std::int32_t id = 7; id <= 23; ++id) EXPECT_TRUE(record(id, two_to_32 + 5));
  // Ids 7 to 20 took the fourteen empty rows, ranking above ids 1, 5 and 2; then 21, 22 and 23
  // pushed out 2, 5 and 1 in turn.
  EXPECT_EQ(table_.back().score, two_to_32 + 5);
  EXPECT_FALSE(record(24, 5));
  EXPECT_FALSE(record(25, two_to_31 + 1));
  EXPECT_FALSE(record(26, two_to_32 + 5));
  EXPECT_TRUE(record(27, two_to_32 + 6));

  MemoryConsole listing;
  print_best_table(table_, 2, 1000, listing.out());
  std::string rows = line_of(6, 3 * two_to_32) + line_of(27, two_to_32 + 6);
  // Id 27, one point higher, went in at row 1 and pushed out 23, the latest of the equal rows, so
  // the list ends with 22.
  for (std::int32_t id : {3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}) {
    rows += line_of(id, two_to_32 + 5);
  }
  EXPECT_EQ(listing.text(), rows);
}

TEST(PrintBestTable, EmptyTablePrintsNothing) {
  const BestTable table{};
  MemoryConsole console;
  print_best_table(table, 2, 8000, console.out());
  EXPECT_EQ(console.text(), "");
}

TEST(PrintBestTable, ListsFilledRowsBestFirstWithGeneratorsInUse) {
  BestTable table{};
  MemoryConsole progress;
  record_candidate(table, std::vector<Pair>{{5, 3}, {100, 7}}, 800, 8000, progress.out());
  record_candidate(table, std::vector<Pair>{{5, 4}, {-20, 9}}, 1600, 8000, progress.out());
  record_candidate(table, std::vector<Pair>{{5, 6}, {0, 11}}, 800, 8000, progress.out());

  MemoryConsole listing;
  print_best_table(table, 2, 8000, listing.out());
  // 1600 / 8000 = 0.2 comes first although it arrived second; the two rows at 0.1 follow in order
  // of arrival.
  EXPECT_EQ(listing.text(),
            "4     -20   9      -> 0.200000\n"
            "3     100   7      -> 0.100000\n"
            "6     0     11     -> 0.100000\n");

  // The listing shows only the generators of the run.
  MemoryConsole first_only;
  // The rows still hold both pairs; the generator count passed here decides how many are printed.
  print_best_table(table, 1, 8000, first_only.out());
  EXPECT_EQ(first_only.text(),
            "4      -> 0.200000\n"
            "3      -> 0.100000\n"
            "6      -> 0.100000\n");
}

}  // namespace
}  // namespace bombsight
