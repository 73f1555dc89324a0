/*
 * Checks that a search survives being turned into a state and back, and that check_state_for_run()
 * words its refusals as expected. The first test fills two rows and a point by hand, saves them
 * for two generators, restores them and compares the results. The second damages one thing at a
 * time in a copy of a good state. No state file is read or written here.
 */
#include "state/search_of_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace bombsight {
namespace {

// The increment sets both pairs in use, so that mixed-up rows or pairs show: 8000 gives {0, 8000}
// and {-5, 8001}.
BestEntry entry(Score score, std::uint64_t index, std::int32_t increment) {
  BestEntry e;
  e.score = score;
  e.index = index;
  e.pairs[0] = {0, increment};
  e.pairs[1] = {-5, increment + 1};
  e.pairs[2] = {99, 99};  // beyond the generators in use
  return e;
}

bool same(const BestEntry& a, const BestEntry& b) {
  return a.score == b.score && a.index == b.index && a.pairs == b.pairs;
}

bool same(const std::vector<BestEntry>& a, const std::vector<BestEntry>& b) {
  return std::ranges::equal(a, b, [](const auto& x, const auto& y) { return same(x, y); });
}

// The ranking, the point and the arrivals of a slice of two generators come back from its state as
// they went, the empty rows and the generators not in use left out of the state.
TEST(SearchOfState, CarriesASearchThroughItsState) {
  BestTable table{};
  // The greatest Score has to pass through the 64-bit field and back unchanged.
  table[0] = entry(std::numeric_limits<Score>::max(), 12, 3);
  table[1] = entry(1, 7, 8000);
  SearchPoint point;
  point.candidates = 13;
  point.variables[0] = std::numeric_limits<std::int32_t>::min();
  point.variables[25] = std::numeric_limits<std::int32_t>::max();
  point.pairs[0] = {0, 4};
  point.pairs[1] = {-7, 8000};

  SearchState state;
  state.candidates = point.candidates;
  state.point = saved_point_of(point, 2);
  state.best = saved_best_of(table, 2);
  // The arrivals go in against the order of the ranking, so a restore that sorted them would fail.
  state.arrivals = {saved_row_of(table[1], 2), saved_row_of(table[0], 2)};
  ASSERT_EQ(state.best.size(), 2u);
  EXPECT_EQ(state.best[1].pairs, (std::vector<Pair>{{0, 8000}, {-5, 8001}}));

  BestTable expected = table;
  // Slot 2 held {99, 99} but was not saved, so it must come back as a default pair.
  for (BestEntry& row : expected) row.pairs[2] = {};
  const BestTable back = best_table_of(state);
  EXPECT_TRUE(same(std::vector<BestEntry>(back.begin(), back.end()),
                   std::vector<BestEntry>(expected.begin(), expected.end())));
  EXPECT_TRUE(same(arrivals_of(state), {expected[1], expected[0]}));
  const std::optional<SearchPoint> point_back = point_of(state);
  ASSERT_TRUE(point_back);
  EXPECT_EQ(point_back->candidates, point.candidates);
  EXPECT_EQ(point_back->variables, point.variables);
  EXPECT_EQ(point_back->pairs, point.pairs);
  state.point.reset();
  EXPECT_FALSE(point_of(state));
}

TEST(SearchOfState, RefusesAStateThatItsAnswersCannotGive) {
  RunSetup run;
  run.generator_count = 2;
  SearchState good;
  good.point = SavedPoint{{}, {{0, 1}, {0, 2}}};
  good.best = {{5, 1, {{0, 1}, {0, 2}}}};
  EXPECT_EQ(check_state_for_run(good, run), "");

  SearchState point = good;
  // The best rows stay good, so only the point can cause the refusal.
  point.point->pairs.pop_back();
  EXPECT_EQ(check_state_for_run(point, run),
            "is corrupted (its point has 1 generators, its answers 2)");
  SearchState arrivals = good;
  arrivals.arrivals = {{5, 1, {{0, 1}, {0, 2}, {0, 3}}}};
  EXPECT_EQ(check_state_for_run(arrivals, run),
            "is corrupted (its arrivals have 3 generators, its answers 2)");
  // Where Score is itself 64 bits wide, no saved score can be too high, and the + 1 would
  // overflow.
  if constexpr (sizeof(Score) < sizeof(std::int64_t)) {
    SearchState score = good;
    score.best[0].score = std::int64_t{std::numeric_limits<Score>::max()} + 1;
    EXPECT_EQ(check_state_for_run(score, run), "holds scores too high for this bombsight");
  }
}

}  // namespace
}  // namespace bombsight
