#include "score/pair_worlds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "score/candidate_plan.h"
#include "score/fast_scorer.h"
#include "score/pair_recurrence.h"
#include "score/score_candidate.h"

namespace bombsight {
namespace {

// Every world made at once and kept, as the tests want.
constexpr PairWorlds::Policy at_once{.build_at = 1, .learn = false};

std::vector<Pair> random_candidate(std::mt19937& random, std::int32_t core_size,
                                   std::size_t generators) {
  std::vector<Pair> pairs(generators);
  for (Pair& p : pairs) {
    p.offset = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(core_size));
    p.increment =
        static_cast<std::int32_t>(1 + random() % static_cast<std::uint32_t>(core_size - 1));
  }
  pairs[0].offset = 0;
  return pairs;
}

// The world of generators i < j of `pairs`, as a search asks for it.
const PairWorlds::World* world_of(PairWorlds& worlds, const PackedCore& core,
                                  const CandidatePlan& plan, std::size_t i, std::size_t j,
                                  std::int64_t volleys) {
  std::int64_t distance = plan.start[j] - plan.start[i];
  if (distance < 0) distance += core.core_size;
  PairWorlds::Tally tally;
  return worlds.find({plan.step[i], distance, plan.step[j], volleys, plan.generators},
                     PairWorlds::slot_of(i, j), core, tally);
}

std::int64_t gap_in(const PairWorlds::World& world, bool later, std::int64_t volley,
                    std::int64_t gap_limit) {
  const PairWorlds::Gap gap = world.gaps_of(later)[volley];
  return gap == PairWorlds::wide ? gap_limit : gap;
}

TEST(PairWorlds, AWorldIsThePairAloneAndBoundsEveryBombOfTheCandidate) {
  // Cores up to 300 cells, where generators meet on each other's cells all the time, and the
  // standard core; targets narrow and wider than a byte holds.
  std::mt19937 random(34);
  for (int run = 0; run < 400; ++run) {
    const auto core_size = static_cast<std::int32_t>(run % 4 == 3 ? 8000 : 2 + random() % 299);
    const auto target_size = static_cast<std::int32_t>(run % 8 == 1 ? 300 : 1 + random() % 40);
    const std::int64_t gap_limit = std::min<std::int64_t>(target_size + 1, core_size - 1);
    PairWorlds worlds(core_size, gap_limit, at_once);
    std::vector<std::uint64_t> words(PackedCore::words_for(core_size));
    const PackedCore core{words.data(), core_size};
    PairWorlds::Reader reader(worlds);
    reader.start();
    const std::vector<Pair> pairs = random_candidate(random, core_size, 3 + random() % 3);
    const CandidatePlan plan = *plan_candidate(pairs, core_size);
    const auto g_count = static_cast<std::size_t>(plan.generators);
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(core_size));
    std::vector<ScoredBomb> bombs;
    simulate_candidate(core_size, target_size, pairs, cells,
                       [&](const ScoredBomb& b) { bombs.push_back(b); });
    for (std::size_t i = 0; i + 1 < g_count; ++i) {
      for (std::size_t j = i + 1; j < g_count; ++j) {
        const Pair two[] = {pairs[i], pairs[j]};
        const CandidatePlan pair_plan = *plan_candidate(two, core_size);
        const PairWorlds::World* world =
            world_of(worlds, core, plan, i, j, std::max(plan.volleys, pair_plan.volleys));
        ASSERT_NE(world, nullptr);
        // The pair alone, in the model, until one of the two is home: the same bombs, the same
        // gaps, and none where the world has a gap of 0 (but for the later one's last volley,
        // where the model takes no turn once the earlier one is home).
        std::vector<std::int64_t> alone(2 * static_cast<std::size_t>(pair_plan.volleys), 0);
        simulate_candidate(core_size, target_size, two, cells, [&](const ScoredBomb& b) {
          alone[static_cast<std::size_t>(b.move)] = b.gap;
        });
        for (std::int64_t n = 0; n < pair_plan.volleys; ++n) {
          for (std::size_t later = 0; later < 2; ++later) {
            if (n == pair_plan.volleys - 1 &&
                static_cast<std::int64_t>(later) > pair_plan.last_turn) {
              continue;
            }
            ASSERT_EQ(gap_in(*world, later == 1, n, gap_limit),
                      alone[static_cast<std::size_t>(2 * n) + later])
                << "core " << core_size << " pair " << i << " " << j << " volley " << n;
          }
        }
        // Each of the candidate's bombs finds at most the gap its generator finds in the world.
        for (const ScoredBomb& b : bombs) {
          const auto g = static_cast<std::size_t>(b.move) % g_count;
          const std::int64_t n = b.move / plan.generators;
          if (g != i && g != j) continue;
          ASSERT_LE(b.gap, gap_in(*world, g == j, n, gap_limit))
              << "core " << core_size << " generator " << g << " volley " << n;
        }
      }
    }
    reader.end();
    ASSERT_TRUE(std::all_of(words.begin(), words.end(), [](std::uint64_t w) { return w == 0; }));
  }
}

// Scores each candidate through worlds against the model: never cut when it beats the bar, its
// exact score whenever it is not cut.
void expect_model_scores(FastScorer& scorer, std::int32_t core_size, std::int32_t target_size,
                         std::span<const Pair> pairs, Score threshold) {
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(core_size));
  const Score exact = score_candidate(core_size, target_size, pairs, cells);
  for (Score bar : {exact - 1, threshold}) {
    ScoreLimit limit;
    limit.threshold = bar;
    const std::optional<Score> fast = scorer.score(pairs, limit);
    if (exact > bar) {
      ASSERT_EQ(fast, exact) << "core " << core_size << " bar " << bar;
    } else if (fast) {
      ASSERT_EQ(*fast, exact) << "core " << core_size;
    }
  }
}

TEST(PairWorlds, CandidatesBoundedByWorldsScoreAsTheModel) {
  // Three to five bombers on cores up to 300 cells, each candidate scored twice so that the
  // second time finds the worlds the first made, against bars at and around its score.
  std::mt19937 random(2026);
  for (int run = 0; run < 60; ++run) {
    const auto core_size = static_cast<std::int32_t>(256 + random() % 45);
    const auto target_size = static_cast<std::int32_t>(1 + random() % 30);
    const ScoringTables tables(core_size, target_size, at_once);
    FastScorer scorer(tables);
    for (int i = 0; i < 200; ++i) {
      const std::vector<Pair> pairs = random_candidate(random, core_size, 3 + random() % 3);
      const Score bar = static_cast<Score>(random() % 40);
      expect_model_scores(scorer, core_size, target_size, pairs, bar);
      expect_model_scores(scorer, core_size, target_size, pairs, bar);
    }
  }
}

// Runs nested loops over value lists, the first outermost, as the search's loops run.
void for_each_combination(const std::vector<std::vector<std::int32_t>>& loops,
                          const std::function<void(const std::vector<std::int32_t>&)>& visit) {
  std::vector<std::int32_t> values(loops.size());
  std::function<void(std::size_t)> level = [&](std::size_t depth) {
    if (depth == loops.size()) return visit(values);
    for (std::int32_t v : loops[depth]) {
      values[depth] = v;
      level(depth + 1);
    }
  };
  level(0);
}

std::vector<std::int32_t> range(std::int32_t from, std::int32_t below, std::int32_t step) {
  std::vector<std::int32_t> values;
  for (std::int32_t v = from; v < below; v += step) values.push_back(v);
  return values;
}

TEST(PairWorlds, EveryCandidateOfThinnedSearchesScoresAsTheModel) {
  // M3 to M6 of the benchmarks with fewer values in each loop, scored in order against the
  // twentieth best so far, as a search does, with worlds made as a search makes them and with
  // every one made at once.
  struct Search {
    std::int32_t core_size, target_size;
    std::vector<std::vector<std::int32_t>> loops;  // a, b, c, d, e: steps and offsets
  };
  const Search searches[] = {
      {8000,
       100,
       {range(1, 8000, 2000), range(50, 8000, 5000), range(2, 8000, 2000), range(50, 8000, 2500),
        range(3, 8000, 2000)}},
      {800,
       10,
       {range(1, 800, 201), range(0, 800, 200), range(2, 800, 134), range(0, 800, 300),
        range(3, 800, 197)}},
      {800,
       10,
       {range(371, 430, 12), range(0, 800, 320), range(381, 420, 8), range(80, 800, 320),
        range(391, 410, 6)}},
      {8000,
       100,
       {range(1, 8000, 2000), range(50, 1000, 111), range(2, 8000, 2000), range(50, 8000, 5000),
        range(3, 8000, 2000)}},
  };
  for (const Search& s : searches) {
    for (const PairWorlds::Policy& policy : {PairWorlds::Policy{}, at_once}) {
      const ScoringTables tables(s.core_size, s.target_size, policy);
      FastScorer scorer(tables);
      std::vector<Score> best;
      for_each_combination(s.loops, [&](const std::vector<std::int32_t>& v) {
        const Pair pairs[] = {{0, v[0]}, {v[1], v[2]}, {v[3], v[4]}};
        const Score bar = best.size() < 20 ? 0 : best.back();
        expect_model_scores(scorer, s.core_size, s.target_size, pairs, bar);
        std::vector<std::uint8_t> cells(static_cast<std::size_t>(s.core_size));
        best.push_back(score_candidate(s.core_size, s.target_size, pairs, cells));
        std::sort(best.begin(), best.end(), std::greater<>());
        if (best.size() > 20) best.pop_back();
      });
    }
  }
}

TEST(PairWorlds, ScorersSharingWorldsThatKeepBeingEvictedScoreAsTheModel) {
  // Four threads, a pool of pairs that candidates share, and room for a few worlds only: worlds
  // are made, found, evicted and freed while others read them.
  const std::int32_t core_size = 800, target_size = 10;
  const ScoringTables tables(core_size, target_size,
                             {.build_at = 1, .budget = 4096, .learn = false});
  std::mt19937 pool_random(7);
  std::vector<Pair> pool(12);
  for (Pair& p : pool) p = random_candidate(pool_random, core_size, 1)[0];
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      FastScorer scorer(tables);
      std::mt19937 random(static_cast<std::uint32_t>(t));
      std::vector<std::uint8_t> cells(core_size);
      for (int i = 0; i < 1500; ++i) {
        std::vector<Pair> pairs(3);
        for (Pair& p : pairs) p = pool[random() % pool.size()];
        pairs[0].offset = 0;
        const Score exact = score_candidate(core_size, target_size, pairs, cells);
        ScoreLimit limit;
        limit.threshold = exact - 1;
        if (scorer.score(pairs, limit) != exact) ++failures[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(PairRecurrence, CountsTheAsksOfEachPairsWorlds) {
  // 4000 candidates: the first two bombers are the same in every tenth of them, the first and
  // third in every one, the second and third in none.
  PairRecurrence recurrence(8000, 3);
  for (std::int32_t n = 0; n < 4000; ++n) {
    const Pair pairs[] = {{0, 7}, {n / 400, 11}, {n, 13 + n}};
    ASSERT_TRUE(recurrence.add(pairs));
  }
  EXPECT_NEAR(recurrence.asks_per_world(0, 1), 400, 40);
  EXPECT_NEAR(recurrence.asks_per_world(1, 2), 1, 0.1);
  EXPECT_NEAR(recurrence.asks_per_world(0, 2), 1, 0.1);
  EXPECT_EQ(recurrence.candidates(), 4000);
}

}  // namespace
}  // namespace bombsight
