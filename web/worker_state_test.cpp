/*
 * Round-trip and rejection tests for the worker state text. The helpers build one state that holds
 * limit values, and the tests turn it into text, read it back and compare field by field, or
 * damage the text and expect a refusal. The last test joins texts with a space and reads only
 * their arrivals.
 */
#include "web/worker_state.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace bombsight {
namespace {

// Sets slots 0 and 9 alone; the other pairs keep the defaults of BestEntry.
BestEntry entry(Score score, std::uint64_t index, std::int32_t offset, std::int32_t increment) {
  BestEntry e;
  e.score = score;
  e.index = index;
  e.pairs[0] = {0, increment};
  e.pairs[9] = {offset, increment};
  return e;
}

// A state with the extremes of every field: they must come back as they went.
WorkerState full_state() {
  WorkerState state;
  // emplace() makes the optional hold a point before its fields are written through the reference.
  SearchPoint& point = state.point.emplace();
  point.candidates = std::numeric_limits<std::uint64_t>::max();
  point.variables[0] = std::numeric_limits<std::int32_t>::min();
  point.variables[25] = std::numeric_limits<std::int32_t>::max();
  point.pairs[3] = {-7, 8000};
  // Only rows 0 and 19 are filled, so untouched rows must survive the trip too.
  state.table[0] = entry(std::numeric_limits<Score>::max(), 12, -1, 3);
  state.table[19] = entry(std::numeric_limits<Score>::min(), 99, 5, -5);
  state.arrivals = {entry(10, 1, 2, 3), entry(-4, 2, 0, 0)};
  return state;
}

void expect_same(const BestEntry& a, const BestEntry& b) {
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.index, b.index);
  EXPECT_EQ(a.pairs, b.pairs);
}

TEST(WorkerStateTest, ComesBackFromItsText) {
  const WorkerState state = full_state();
  const std::optional<WorkerState> back = read_state_text(state_text(state));
  // ASSERT ends the test here, since the lines below dereference the optional.
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->point);
  EXPECT_EQ(back->point->candidates, state.point->candidates);
  EXPECT_EQ(back->point->variables, state.point->variables);
  EXPECT_EQ(back->point->pairs, state.point->pairs);
  for (std::size_t row = 0; row < state.table.size(); ++row) {
    expect_same(back->table[row], state.table[row]);
  }
  // Equal sizes must be certain before the loop indexes both vectors.
  ASSERT_EQ(back->arrivals.size(), state.arrivals.size());
  for (std::size_t i = 0; i < state.arrivals.size(); ++i) {
    expect_same(back->arrivals[i], state.arrivals[i]);
  }
}

TEST(WorkerStateTest, AStateBeforeTheFirstCandidateHasNoPoint) {
  const std::optional<WorkerState> back = read_state_text(state_text(WorkerState{}));
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->point);
  EXPECT_TRUE(back->arrivals.empty());
}

TEST(WorkerStateTest, RefusesTextsThatAreNoState) {
  const std::string good = state_text(full_state());
  // The largest variable one past its range.
  std::string out_of_range = good;
  // Both numbers have ten digits, so the spacing stays intact and only the value of variables[25]
  // changes.
  out_of_range.replace(out_of_range.find("2147483647"), 10, "2147483648");
  // The edits count on the text starting with "1 " and then the candidates: offset 2 is their
  // first digit, and find(' ', 2) gives their end.
  const std::string cases[] = {
      "",
      "2",                                      // a point is there or not
      good.substr(0, good.size() - 2),          // cut short
      good + " 5",                              // more than a state
      "1 -1" + good.substr(good.find(' ', 2)),  // candidates cannot be negative
      good.substr(0, 2) + "x" + good.substr(3),
      "0 99999999999" + std::string(500, ' '),  // a table cut short
      out_of_range,
      good.substr(0, good.size() - 1) + "1.5",
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(read_state_text(text)) << text.substr(0, 80);
  }
}

TEST(WorkerStateTest, ArrivalsOfSeveralStatesFollowEachOther) {
  WorkerState other;
  other.arrivals = {entry(7, 64, 1, 1)};
  const std::optional<std::vector<BestEntry>> arrivals =
      read_arrivals(state_text(full_state()) + " " + state_text(other));
  ASSERT_TRUE(arrivals);
  // Two arrivals from the full state, then one from the other, which therefore lands at position
  // 2.
  ASSERT_EQ(arrivals->size(), 3u);
  EXPECT_EQ((*arrivals)[2].index, 64u);
  // Empty text counts as zero states here, though read_state_text() refuses it.
  EXPECT_TRUE(read_arrivals("") && read_arrivals("")->empty());
  // A broken second state voids the whole result, including the good arrival before it.
  EXPECT_FALSE(read_arrivals(state_text(other) + " 0 1"));
}

}  // namespace
}  // namespace bombsight
