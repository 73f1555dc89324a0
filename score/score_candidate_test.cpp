#include "score/score_candidate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "score/zeroed_memory.h"

namespace bombsight {
namespace {

constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();

// Not a cell state: it shows which cells a call left alone.
constexpr std::uint8_t untouched = 0xA5;

struct CellCheck {
  std::int32_t cell;
  std::uint8_t state;
};

struct ScoringCase {
  std::string name;
  std::int32_t core_size;
  std::int32_t target_size;
  std::vector<Pair> pairs;
  Score score;
  std::int64_t moves;
  std::int32_t pending;  // cells left pending; every other cell not bombed is empty
  std::int32_t bombed;
  std::vector<CellCheck> cells;

  friend void PrintTo(const ScoringCase& c, std::ostream* os) { *os << c.name; }
};

std::int32_t count_cells(const std::vector<std::uint8_t>& core, std::uint8_t state) {
  return static_cast<std::int32_t>(std::count(core.begin(), core.end(), state));
}

class ScoringTable : public testing::TestWithParam<ScoringCase> {};

TEST_P(ScoringTable, ScoreMovesAndCells) {
  const ScoringCase& c = GetParam();
  std::vector<std::uint8_t> core(static_cast<std::size_t>(c.core_size), untouched);

  const Simulation result = simulate_candidate(c.core_size, c.target_size, c.pairs, core);

  EXPECT_EQ(result.score, c.score);
  EXPECT_EQ(result.moves, c.moves);
  EXPECT_EQ(count_cells(core, cell_pending), c.pending);
  EXPECT_EQ(count_cells(core, cell_bombed), c.bombed);
  EXPECT_EQ(count_cells(core, cell_empty), c.core_size - c.pending - c.bombed);
  for (const CellCheck& check : c.cells) {
    EXPECT_EQ(core[static_cast<std::size_t>(check.cell)], check.state) << "cell " << check.cell;
  }
  EXPECT_EQ(score_candidate(c.core_size, c.target_size, c.pairs, core), c.score);
}

INSTANTIATE_TEST_SUITE_P(
    KnownPatterns, ScoringTable,
    testing::Values(
        // Fewer than 256 cells: every weight is 0.
        ScoringCase{"SmallCoreWeighsNothing", 10, 2, {{0, 3}}, 0, 10, 0, 10, {}},
        ScoringCase{"FourBombsFullGap",
                    1000,
                    100,
                    {{0, 250}},
                    1212,
                    4,
                    0,
                    4,
                    {{0, cell_bombed}, {250, cell_bombed}, {500, cell_bombed}, {750, cell_bombed}}},
        ScoringCase{
            "IncrementEqualsCore", 1000, 100, {{5, 1000}}, 303, 1, 0, 1, {{5, cell_bombed}}},
        // Start 997; the second bomb, at 990, sees six empty cells up to the bombed start.
        ScoringCase{"NegativeOffsetAndIncrement", 1000, 100, {{-3, -7}}, 2856, 1000, 0, 1000, {}},
        // The first generator ends it on its fourth move; cell 875 was marked for the second.
        ScoringCase{"EndsMidVolley",
                    1000,
                    100,
                    {{0, 250}, {125, 250}},
                    2121,
                    7,
                    1,
                    7,
                    {{125, cell_bombed}, {625, cell_bombed}, {875, cell_pending}}},
        // The second generator always finds its cell bombed, yet its moves count.
        ScoringCase{"SharedCellsScoreOnce",
                    1000,
                    100,
                    {{0, 250}, {0, 250}},
                    1212,
                    7,
                    0,
                    4,
                    {{0, cell_bombed}, {750, cell_bombed}}},
        // The second generator is back first, after four of its moves; the first one's step has
        // reached cell 28 in that volley, too late to be marked.
        ScoringCase{"LaterGeneratorEndsIt",
                    1000,
                    100,
                    {{0, 7}, {500, 250}},
                    1266,
                    8,
                    0,
                    7,
                    {{21, cell_bombed}, {250, cell_bombed}, {28, cell_empty}}},
        // Pending cells stop the gap scan; the bomb at cell 5 falls at move 11 with weight -1.
        ScoringCase{"PendingCellsAndNegativeWeight",
                    10,
                    2,
                    {{7, 2}, {3, 9}, {1, 8}},
                    -1,
                    13,
                    0,
                    7,
                    {{4, cell_empty}, {6, cell_empty}, {8, cell_empty}, {5, cell_bombed}}},
        ScoringCase{"TargetLargerThanCore", 1000, 5000, {{0, 7}}, 5550, 1000, 0, 1000, {}},
        ScoringCase{"GapLimitIsTargetPlusOne", 1000, 1, {{0, 7}}, 858, 1000, 0, 1000, {}},
        ScoringCase{"OneCellCore", 1, 100, {{0, 5}}, 0, 1, 0, 1, {}},
        ScoringCase{"DefaultSizes",
                    8000,
                    100,
                    {{0, 3044}},
                    589182,
                    2000,
                    0,
                    2000,
                    {{3044, cell_bombed}, {1, cell_empty}}},
        // Offsets of any sign or size land on the same cell: -3 and -1003 are both 997.
        ScoringCase{"OffsetsReduceIntoCore",
                    1000,
                    100,
                    {{-1003, 250}, {2125, 250}},
                    2121,
                    7,
                    1,
                    7,
                    {{997, cell_bombed}, {125, cell_bombed}, {747, cell_bombed}}},
        // Two bombs of gaps 1048575 and 524287 at weights 4096 and 4095: 6441918465, which
        // 32 bits would have wrapped to 2146951169.
        ScoringCase{"ScorePasses32Bits", 1 << 20, 1 << 20, {{0, 1 << 19}}, 6441918465, 2, 0, 2, {}},
        // A multiple of the core size ends the simulation on the first move, even at the limit.
        ScoringCase{"MinimumIncrementOnLargeCore",
                    65536,
                    100,
                    {{70000, int32_min}},
                    101 * 256,
                    1,
                    0,
                    1,
                    {{4464, cell_bombed}}}),
    [](const testing::TestParamInfo<ScoringCase>& info) { return info.param.name; });

TEST(ScoreCandidate, ZeroIncrementScoresNothingAndLeavesCoreAlone) {
  const std::vector<std::vector<Pair>> candidates = {
      {{0, 250}, {125, 0}},
      {{0, 0}, {125, 250}},
      {{5, 7}, {6, 8}, {7, 9}, {8, 0}},
  };
  for (const std::vector<Pair>& pairs : candidates) {
    std::vector<std::uint8_t> core(1000, untouched);
    const Simulation result = simulate_candidate(1000, 100, pairs, core);
    EXPECT_EQ(result.score, 0);
    EXPECT_EQ(result.moves, 0);
    EXPECT_EQ(count_cells(core, untouched), 1000);
  }
}

TEST(ScoreCandidate, NoGeneratorsClearsCoreAndTakesOneTurn) {
  std::vector<std::uint8_t> core(1000, untouched);
  const Simulation result = simulate_candidate(1000, 100, {}, core);
  EXPECT_EQ(result.score, 0);
  EXPECT_EQ(result.moves, 1);
  EXPECT_EQ(count_cells(core, cell_empty), 1000);
}

TEST(ScoreCandidate, LeftoverCoreDoesNotChangeTheNextCall) {
  std::vector<std::uint8_t> core(1000, cell_empty);
  const std::vector<Pair> pairs = {{0, 250}, {125, 250}};
  const Simulation first = simulate_candidate(1000, 100, pairs, core);
  std::fill(core.begin(), core.begin() + 500, cell_bombed);
  const Simulation second = simulate_candidate(1000, 100, pairs, core);
  EXPECT_EQ(first.score, second.score);
  EXPECT_EQ(first.moves, second.moves);
}

// An independent model: it keeps the touched cells in an ordered set and finds each gap from the
// nearest touched cells on either side, in plain 64-bit arithmetic. Meant for simulations short
// enough for tests.
Simulation reference_simulation(std::int64_t core_size, std::int64_t target_size,
                                const std::vector<Pair>& pairs) {
  const auto reduce = [core_size](std::int64_t value) {
    return ((value % core_size) + core_size) % core_size;
  };
  const auto floor_div_256 = [](std::int64_t value) {
    return value >= 0 ? value / 256 : -((-value + 255) / 256);
  };
  std::vector<std::int64_t> start;
  for (const Pair& pair : pairs) {
    if (pair.increment == 0) {
      return {};
    }
    start.push_back(reduce(pair.offset));
  }
  std::vector<std::int64_t> position = start;
  std::set<std::int64_t> touched;  // pending or bombed
  std::vector<bool> bombed(static_cast<std::size_t>(core_size));
  std::int64_t score = 0;
  std::int64_t moves = 0;
  for (;;) {
    touched.insert(position.begin(), position.end());
    for (std::size_t g = 0; g < pairs.size(); ++g) {
      const std::int64_t p = position[g];
      if (!bombed[static_cast<std::size_t>(p)]) {
        bombed[static_cast<std::size_t>(p)] = true;
        auto next = touched.upper_bound(p);
        const std::int64_t after = next == touched.end() ? *touched.begin() : *next;
        auto here = touched.find(p);
        const std::int64_t before = here == touched.begin() ? *touched.rbegin() : *std::prev(here);
        const std::int64_t run_after = reduce(after - p - 1);
        const std::int64_t run_before = reduce(p - before - 1);
        const std::int64_t gap = std::min({run_after, run_before, target_size + 1});
        score += gap * floor_div_256(core_size - moves);
      }
      position[g] = reduce(p + pairs[g].increment);
      ++moves;
      if (position[g] == start[g]) {
        return {.score = score, .moves = moves};
      }
    }
  }
}

TEST(ScoreCandidate, ReferenceModelAgreesOnKnownPattern) {
  // Guards the model itself before it judges random candidates.
  const Simulation model = reference_simulation(10, 2, {{7, 2}, {3, 9}, {1, 8}});
  EXPECT_EQ(model.score, -1);
  EXPECT_EQ(model.moves, 13);
  EXPECT_EQ(reference_simulation(8000, 100, {{0, 3044}}).score, 589182);
}

TEST(ScoreCandidate, RandomCandidatesOnLargeCoresMatchReferenceModel) {
  struct Setting {
    std::int32_t core_size;
    std::int32_t target_size;  // beyond the core: whole-core gaps and large scores
  };
  // From a million cells on, scores pass 2^31 with the usual targets.
  const std::vector<Setting> settings = {
      {65536, 150}, {65536, int32_max}, {65537, 20}, {100003, int32_max}, {1000000, 100}};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::int32_t> any_value(int32_min, int32_max);
  std::uniform_int_distribution<int> generator_count(1, 3);
  for (const Setting& s : settings) {
    std::vector<Pair> pairs(static_cast<std::size_t>(generator_count(random)));
    for (Pair& pair : pairs) {
      pair = {any_value(random), any_value(random)};
    }
    std::vector<std::uint8_t> core(static_cast<std::size_t>(s.core_size));
    const Simulation expected = reference_simulation(s.core_size, s.target_size, pairs);
    const Simulation actual = simulate_candidate(s.core_size, s.target_size, pairs, core);
    EXPECT_EQ(actual.score, expected.score) << "core " << s.core_size;
    EXPECT_EQ(actual.moves, expected.moves) << "core " << s.core_size;
  }
}

// The largest cores: weights near 2^23 take scores past 2^32. The core comes in huge pages where
// the system has them: page by page, clearing two billion cells takes many seconds.
TEST(ScoreCandidate, LargestCoresScoreExactly) {
  constexpr std::int32_t core_size = int32_max - 1;
  constexpr auto bytes = static_cast<std::size_t>(core_size);
  void* const cells = reserve_zeroed(bytes);
  ASSERT_NE(cells, nullptr);
  // Two bombs, each with gap 1001 and weight 8388607.
  const Simulation two_bombs =
      simulate_candidate(core_size, 1000, std::vector<Pair>{{0, core_size / 2}},
                         std::span(static_cast<std::uint8_t*>(cells), bytes));
  release_zeroed(cells, bytes);
  EXPECT_EQ(two_bombs.score, 16793991214);
  EXPECT_EQ(two_bombs.moves, 2);
}

// Increments at the ends of the 32-bit range, where position + increment leaves that range, must
// behave exactly like the same increment reduced into the core.
TEST(ScoreCandidate, ExtremeIncrementsActLikeTheirRemainder) {
  struct Case {
    std::int32_t core_size;
    std::int32_t increment;
    std::int32_t offset;
  };
  const std::vector<Case> cases = {
      {8000, int32_max, 7999},        {8000, int32_min, 7999},        {8000, int32_min + 1, 0},
      {65536, int32_max, 65535},      {65536, int32_min + 1, 123},    {100003, int32_max - 1, -1},
      {100003, int32_min, int32_max}, {100003, int32_max, int32_min},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> core(static_cast<std::size_t>(c.core_size));
    const std::int64_t remainder =
        ((std::int64_t{c.increment} % c.core_size) + c.core_size) % c.core_size;
    ASSERT_NE(remainder, 0);
    const Simulation huge =
        simulate_candidate(c.core_size, 100, std::vector<Pair>{{c.offset, c.increment}}, core);
    const Simulation reduced = simulate_candidate(
        c.core_size, 100, std::vector<Pair>{{c.offset, static_cast<std::int32_t>(remainder)}},
        core);
    EXPECT_EQ(huge.score, reduced.score) << c.core_size << " " << c.increment;
    EXPECT_EQ(huge.moves, reduced.moves) << c.core_size << " " << c.increment;
  }
}

// Only the cells matter: shifting offsets and increments by multiples of the core size, up or
// down, changes nothing.
TEST(ScoreCandidate, ShiftsByCoreSizeMultiplesChangeNothing) {
  const std::int32_t core_size = 70001;
  const std::vector<Pair> base = {{0, 4097}, {35000, -9999}, {12345, 77}};
  std::vector<Pair> shifted = base;
  shifted[0].increment += 3 * core_size;
  shifted[1].offset -= 30000 * core_size;
  shifted[1].increment += 20000 * core_size;
  shifted[2].offset += 30000 * core_size;
  shifted[2].increment -= 30000 * core_size;
  std::vector<std::uint8_t> core(static_cast<std::size_t>(core_size));
  const Simulation expected = simulate_candidate(core_size, 50, base, core);
  const Simulation actual = simulate_candidate(core_size, 50, shifted, core);
  EXPECT_EQ(actual.score, expected.score);
  EXPECT_EQ(actual.moves, expected.moves);
  EXPECT_GT(expected.moves, 1);
}

}  // namespace
}  // namespace bombsight
