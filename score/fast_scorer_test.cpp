#include "score/fast_scorer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "score/score_candidate.h"

namespace bombsight {
namespace {

constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr Score score_min = std::numeric_limits<Score>::min();

// One run's worth of scoring: the cell-by-cell model and the fast scorer on the same sizes.
class Scorers {
 public:
  Scorers(std::int32_t core_size, std::int32_t target_size)
      : core_size_(core_size),
        target_size_(target_size),
        core_(static_cast<std::size_t>(core_size)),
        tables_(core_size, target_size),
        fast_(tables_) {}

  Score model(std::span<const Pair> pairs) {
    return score_candidate(core_size_, target_size_, pairs, core_);
  }
  std::optional<Score> fast(std::span<const Pair> pairs, Score threshold) {
    limit_.threshold = threshold;
    return fast_.score(pairs, limit_);
  }

 private:
  std::int32_t core_size_, target_size_;
  std::vector<std::uint8_t> core_;
  ScoringTables tables_;
  FastScorer fast_;
  ScoreLimit limit_;
};

// Draws values that stress the arithmetic: small ones, multiples of the core, and the extremes.
std::int32_t draw_value(std::mt19937& random, std::int32_t core_size) {
  switch (random() % 8) {
    case 0:
      return 0;
    case 1:
      return static_cast<std::int32_t>(random() % 7) * core_size;
    case 2:
      return int32_max - static_cast<std::int32_t>(random() % 3);
    case 3:
      return int32_min + static_cast<std::int32_t>(random() % 3);
    case 4:
      return -static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(core_size));
    default:
      return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(core_size));
  }
}

struct Sizes {
  std::int32_t core_size;
  std::int32_t target_size;
};

// Every candidate scores exactly as in the model, never cut with the bar one below its score,
// and, when cut with the bar at its score, really does not beat it.
void check_candidates(const Sizes& sizes, int candidates, std::uint32_t seed) {
  Scorers scorers(sizes.core_size, sizes.target_size);
  std::mt19937 random(seed);
  for (int i = 0; i < candidates; ++i) {
    std::vector<Pair> pairs(1 + random() % (random() % 4 == 0 ? 10 : 3));
    for (Pair& pair : pairs) {
      pair = {draw_value(random, sizes.core_size), draw_value(random, sizes.core_size)};
      if (pair.increment == 0 && random() % 4 != 0) pair.increment = 1;
    }
    // Generators sharing one step, exactly or modulo the core, take a path of their own.
    if (random() % 3 == 0) {
      const std::int64_t step = pairs[0].increment;
      for (Pair& pair : pairs) {
        const std::int64_t shifted =
            step + static_cast<std::int64_t>(random() % 3) * sizes.core_size;
        pair.increment = shifted > int32_max ? static_cast<std::int32_t>(step)
                                             : static_cast<std::int32_t>(shifted);
      }
    }
    pairs[0].offset = 0;
    const Score exact = scorers.model(pairs);
    ASSERT_EQ(scorers.fast(pairs, score_min), exact)
        << "core " << sizes.core_size << " target " << sizes.target_size << " candidate " << i;
    ASSERT_EQ(scorers.fast(pairs, exact - 1), exact) << "cut although it beats the bar";
    if (std::optional<Score> score = scorers.fast(pairs, exact)) {
      ASSERT_EQ(*score, exact);
    }
  }
}

TEST(FastScorer, AgreesWithTheModelOnSmallCores) {
  std::mt19937 random(1);
  for (int run = 0; run < 300; ++run) {
    Sizes sizes = {static_cast<std::int32_t>(1 + random() % 3000),
                   static_cast<std::int32_t>(1 + random() % 300)};
    check_candidates(sizes, 600, static_cast<std::uint32_t>(run));
  }
}

TEST(FastScorer, AgreesWithTheModelOnTinyCores) {
  // Few cells: generators keep meeting on each other's cells and paths. Below 256 cells only the
  // negative weights late in a simulation count, so a few cores just above matter most.
  for (std::int32_t core_size = 1; core_size <= 40; ++core_size) {
    for (std::int32_t target_size : {1, 2, 5, 100}) {
      check_candidates({core_size, target_size}, 300,
                       static_cast<std::uint32_t>(core_size * 7 + target_size));
    }
  }
  for (std::int32_t core_size : {256, 257, 260, 288, 300, 320, 512}) {
    for (std::int32_t target_size : {1, 3, 40}) {
      check_candidates({core_size, target_size}, 1500,
                       static_cast<std::uint32_t>(core_size + target_size));
    }
  }
}

TEST(FastScorer, AgreesWithTheModelOnPlayersCores) {
  const Sizes sizes[] = {{8000, 100},   {8000, 1},       {8000, 5000}, {55440, 100}, {65536, 300},
                         {70000, 2000}, {100000, 20000}, {800, 10},    {256, 100},   {257, 1}};
  for (const Sizes& s : sizes) check_candidates(s, 200, static_cast<std::uint32_t>(s.core_size));
}

TEST(FastScorer, AgreesWithTheModelWhereScoresPass32Bits) {
  // A million cells and more: the bounds still serve, against thresholds beyond 2^31.
  const Sizes sizes[] = {{1000000, 100}, {1048573, 3000}};
  for (const Sizes& s : sizes) check_candidates(s, 40, static_cast<std::uint32_t>(s.core_size));
}

TEST(FastScorer, AgreesWithTheModelOnHugeCores) {
  // Cores beyond the bounds' reach, and a target so large that scores pass 2^32. Increments that
  // divide the core into a few thousand parts keep each simulation short.
  const Sizes sizes[] = {{(1 << 24) + 2, 100}, {20000000, int32_max}};
  for (const Sizes& s : sizes) {
    Scorers scorers(s.core_size, s.target_size);
    const std::int32_t part = s.core_size / 2048;
    const std::vector<Pair> candidates[] = {
        {{0, part}},
        {{0, -3 * part}},
        {{0, part}, {part / 2, 2 * part}},
        {{0, 5 * part}, {-1, 3 * part}, {7, int32_max - (int32_max % part)}},
    };
    for (const auto& pairs : candidates) {
      EXPECT_EQ(scorers.fast(pairs, score_min), scorers.model(pairs)) << s.core_size;
    }
  }
}

TEST(FastScorer, ScoresTheLargestCoresExactly) {
  // Short simulations, one for each scorer, on a core of 2^31 - 2 cells, where scores pass 2^32.
  // The scores are the model's; it takes seconds to clear a core this large, so
  // score_candidate_test.cpp runs it on the first candidate only.
  constexpr std::int32_t n = int32_max - 1;
  const ScoringTables tables(n, 1000);
  FastScorer scorer(tables);
  struct Case {
    std::vector<Pair> pairs;
    Score score;
  };
  const Case cases[] = {
      {{{0, n / 2}}, 16793991214},  // two bombs, each with gap 1001 and weight 8388607
      {{{0, n / 6}, {n / 18, n / 6}, {2 * (n / 18), n / 6}}, 134351929712},
      {{{0, -n / 6}, {int32_min, n / 6}, {-1, n / 2}}, 25190986821},
  };
  for (const Case& c : cases) {
    for (const Score threshold : {score_min, c.score - 1}) {
      ScoreLimit limit;
      limit.threshold = threshold;
      EXPECT_EQ(scorer.score(c.pairs, limit), c.score) << c.pairs.size();
    }
  }
}

TEST(FastScorer, AgreesWithTheModelWhenGeneratorsShareCells) {
  // Same steps with offsets on each other's paths: one generator walks behind another.
  Scorers scorers(1000, 100);
  const std::vector<Pair> candidates[] = {
      {{0, 7}, {0, 7}},                // one cell, one volley: the first bombs
      {{0, 7}, {14, 7}},               // the second runs two moves ahead of the first
      {{14, 7}, {0, 7}},               // and behind
      {{0, 10}, {30, 10}, {0, 10}},    // a period of 100 moves
      {{0, 250}, {125, 250}},          // a period shorter than the other's lead
      {{5, 3}, {5, 1003}, {8, -997}},  // the same step written three ways
  };
  for (const auto& pairs : candidates) {
    EXPECT_EQ(scorers.fast(pairs, score_min), scorers.model(pairs)) << pairs[1].offset;
  }
}

TEST(FastScorer, AgreesWithTheModelOnEveryStepOfSmallCores) {
  // A lone generator's score comes from a few division steps, not a simulation: check them all.
  for (std::int32_t core_size = 1; core_size <= 300; ++core_size) {
    for (std::int32_t target_size : {1, 7, 100}) {
      Scorers scorers(core_size, target_size);
      for (std::int32_t step = 1; step <= core_size; ++step) {
        const Pair pairs[] = {{0, step}};
        ASSERT_EQ(scorers.fast(pairs, score_min), scorers.model(pairs))
            << "core " << core_size << " target " << target_size << " step " << step;
      }
    }
  }
}

TEST(FastScorer, CutsCandidatesThatCannotBeatTheBar) {
  Scorers scorers(8000, 100);
  const std::vector<Pair> candidates[] = {
      {{0, 1}, {4000, 1}},  // one step
      {{0, 1}, {4000, 3}},  // two
  };
  for (const auto& pairs : candidates) {
    EXPECT_EQ(scorers.fast(pairs, scorers.model(pairs) + 100000), std::nullopt);
  }
}

TEST(FastScorer, StopsWhenCancelled) {
  ScoringTables tables(8000, 100);
  FastScorer scorer(tables);
  ScoreLimit limit;
  limit.cancelled = true;
  const std::vector<Pair> candidates[] = {{{0, 3044}, {4000, 3044}}, {{0, 3044}, {4000, 3}}};
  for (const auto& pairs : candidates) EXPECT_EQ(scorer.score(pairs, limit), std::nullopt);
}

}  // namespace
}  // namespace bombsight
