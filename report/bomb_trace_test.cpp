#include "report/bomb_trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "score/score_candidate.h"

namespace bombsight {
namespace {

struct TraceCase {
  std::string name;
  std::int32_t core_size;
  std::int32_t target_size;
  std::vector<Pair> pairs;

  friend void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }
};

// What the cell-by-cell model scores, bomb by bomb.
struct ModelRun {
  std::vector<ScoredBomb> bombs;
  std::int64_t moves = 0;
};

ModelRun run_model(std::int32_t core_size, std::int32_t target_size,
                   const std::vector<Pair>& pairs) {
  ModelRun run;
  std::vector<std::uint8_t> core(static_cast<std::size_t>(core_size));
  run.moves = simulate_candidate(core_size, target_size, pairs, core, [&](const ScoredBomb& bomb) {
                run.bombs.push_back(bomb);
              }).moves;
  return run;
}

constexpr std::int64_t no_limit = std::numeric_limits<std::int64_t>::max();

class TraceAgainstModel : public testing::TestWithParam<TraceCase> {};

// The same cells, in the same order, with the same gaps, ending at the same move.
TEST_P(TraceAgainstModel, FollowsTheModelBombForBomb) {
  const TraceCase& c = GetParam();
  const ModelRun model = run_model(c.core_size, c.target_size, c.pairs);
  const BombTrace trace = trace_bombs(c.core_size, c.target_size, c.pairs, no_limit);
  EXPECT_TRUE(trace.complete);
  EXPECT_EQ(trace.moves, model.moves);
  EXPECT_EQ(trace.bombs, model.bombs);
  EXPECT_EQ(pattern_length(c.core_size, c.pairs), model.moves);
}

// Cut short, it follows the same bombs as far as it goes and says that it stopped there.
TEST_P(TraceAgainstModel, StopsAtTheLimitOnTheModelsPath) {
  const TraceCase& c = GetParam();
  const ModelRun model = run_model(c.core_size, c.target_size, c.pairs);
  for (const std::int64_t limit :
       {std::int64_t{0}, std::int64_t{1}, model.moves / 2, model.moves - 1, model.moves}) {
    if (limit < 0) continue;
    SCOPED_TRACE(limit);
    const BombTrace trace = trace_bombs(c.core_size, c.target_size, c.pairs, limit);
    std::vector<ScoredBomb> expected;
    for (const ScoredBomb& bomb : model.bombs) {
      if (bomb.move < limit) expected.push_back(bomb);
    }
    EXPECT_EQ(trace.bombs, expected);
    EXPECT_EQ(trace.complete, limit >= model.moves);
    EXPECT_EQ(trace.moves, std::min(limit, model.moves));
  }
}

INSTANTIATE_TEST_SUITE_P(
    KnownPatterns, TraceAgainstModel,
    testing::Values(
        TraceCase{"SmallCore", 10, 2, {{0, 3}}},
        TraceCase{"FourBombsFullGap", 1000, 100, {{0, 250}}},
        TraceCase{"StepOfTheCoreSize", 1000, 100, {{5, 1000}}},
        TraceCase{"NegativeOffsetAndStep", 1000, 100, {{-3, -7}}},
        // The second bomber's fourth turn never comes; the cell it holds stays pending.
        TraceCase{"EndsInTheMiddleOfAVolley", 1000, 100, {{0, 250}, {125, 250}}},
        TraceCase{"SecondBomberOnTheFirstsCells", 1000, 100, {{0, 250}, {0, 250}}},
        // A cell pending for a later bomber stops an earlier bomber's scan.
        TraceCase{"PendingCellsStopTheScan", 10, 2, {{7, 2}, {3, 9}, {1, 8}}},
        TraceCase{"TargetLargerThanTheCore", 1000, 5000, {{0, 7}}},
        TraceCase{"TargetOfOne", 1000, 1, {{0, 7}}},
        TraceCase{"ZeroStepMakesNoPattern", 1000, 100, {{0, 250}, {125, 0}}},
        TraceCase{"OneCellCore", 1, 100, {{0, 5}}}, TraceCase{"NoBombers", 100, 10, {}},
        TraceCase{"StandardCore", 8000, 100, {{0, 3044}}},
        TraceCase{
            "StepsNearTheLimitsOf32Bits",
            997,
            30,
            {{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
             {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}}},
        TraceCase{"ThreeStepsOfTheirOwn", 800, 20, {{0, 13}, {200, 27}, {401, -31}}}),
    [](const auto& info) { return info.param.name; });

// Random candidates of up to ten bombers on small cores, where every sort of meeting happens.
TEST(TraceAgainstModelRandom, FollowsTheModelBombForBomb) {
  std::mt19937 random(20);
  for (int round = 0; round < 2000; ++round) {
    const std::int32_t core_size = std::uniform_int_distribution<std::int32_t>(1, 400)(random);
    const std::int32_t target_size = std::uniform_int_distribution<std::int32_t>(1, 60)(random);
    std::vector<Pair> pairs(std::uniform_int_distribution<std::size_t>(1, 10)(random));
    std::uniform_int_distribution<std::int32_t> value(-2 * core_size, 2 * core_size);
    for (Pair& pair : pairs) pair = {value(random), value(random)};
    const ModelRun model = run_model(core_size, target_size, pairs);
    const BombTrace trace = trace_bombs(core_size, target_size, pairs, no_limit);
    ASSERT_EQ(trace.bombs, model.bombs) << "round " << round;
    ASSERT_EQ(trace.moves, model.moves) << "round " << round;
    ASSERT_EQ(pattern_length(core_size, pairs), model.moves) << "round " << round;
  }
}

// A core far too large for a byte per cell costs the trace only the cells it touches.
TEST(TraceOfALargeCore, KeepsOnlyTheCellsTouched) {
  const std::int32_t core_size = std::numeric_limits<std::int32_t>::max();
  const std::vector<Pair> pairs = {{0, 1'000'003}, {12345, -77}};
  const BombTrace trace = trace_bombs(core_size, 100, pairs, 1000);
  EXPECT_FALSE(trace.complete);
  EXPECT_EQ(trace.moves, 1000);
  ASSERT_EQ(trace.bombs.size(), 1000u);
  EXPECT_EQ(trace.bombs[0], (ScoredBomb{.cell = 0, .move = 0, .gap = 101}));
  EXPECT_EQ(trace.bombs[1], (ScoredBomb{.cell = 12345, .move = 1, .gap = 101}));
  EXPECT_EQ(trace.bombs[2], (ScoredBomb{.cell = 1'000'003, .move = 2, .gap = 101}));
  EXPECT_EQ(trace.bombs[3], (ScoredBomb{.cell = 12345 - 77, .move = 3, .gap = 76}));
}

}  // namespace
}  // namespace bombsight
