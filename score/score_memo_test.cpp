/*
 * Checks that a memo gives back, for a candidate or its equivalents, just what was remembered for
 * it. One test runs the real scorer to confirm that mirroring keeps a score; the others feed the
 * memo made-up results and never score anything. Each makes its own memo and remembers before it
 * finds, except the last, where eight threads share one memo and do both at once. A miss is
 * allowed once entries compete for room, so the larger tests check every hit exactly but the
 * number of hits only loosely.
 */
#include "score/score_memo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "score/score_candidate.h"

namespace bombsight {
namespace {

TEST(ScoreMemo, MirroredCandidatesScoreAlike) {
  // The memo's premise: negating every offset and increment keeps the score.
  std::mt19937 random(3);
  for (int i = 0; i < 300; ++i) {
    const std::int32_t core_size = static_cast<std::int32_t>(256 + random() % 3000);
    std::vector<std::uint8_t> core(static_cast<std::size_t>(core_size));
    std::vector<Pair> pairs(1 + random() % 4), mirrored;
    for (Pair& p : pairs) {
      p = {static_cast<std::int32_t>(random() % 5000) - 2500,
           static_cast<std::int32_t>(1 + random() % 5000)};
      mirrored.push_back({-p.offset, -p.increment});
    }
    EXPECT_EQ(score_candidate(core_size, 100, pairs, core),
              score_candidate(core_size, 100, mirrored, core));
  }
}

TEST(ScoreMemo, FindsWhatItRemembersUnderAnyEquivalentName) {
  ScoreMemo memo(8000, 2);
  const std::vector<Pair> original = {{0, 3044}, {100, 7}};
  memo.remember(memo.key_of(original), 589, 0);
  const std::vector<Pair> same[] = {
      {{0, 3044}, {100, 7}},
      {{0, -4956}, {8100, 8007}},    // equal modulo the core
      {{0, -3044}, {-100, -7}},      // mirrored
      {{8000, 4956}, {7900, 7993}},  // mirrored, written otherwise
  };
  for (const auto& pairs : same) {
    ScoreMemo::Result result;
    ASSERT_TRUE(memo.find(memo.key_of(pairs), 0, result)) << pairs[1].offset;
    EXPECT_EQ(result, 589);
  }
  // Negating one offset alone is no mirror image: 3044 is below its mirror 4956, so the key stays
  // unmirrored and -100 becomes 7900, not 100.
  const std::vector<Pair> other[] = {{{0, 3044}, {100, 8}}, {{0, 3044}, {-100, 7}}};
  for (const auto& pairs : other) {
    ScoreMemo::Result result;
    EXPECT_FALSE(memo.find(memo.key_of(pairs), 0, result));
  }
}

TEST(ScoreMemo, KeepsResultsAsItGrows) {
  // Every step is below half the core, so no two steps are mirrors and all 20000 keys differ. The
  // first table has room for 1024 entries, so it must grow several times.
  ScoreMemo memo(1000003, 1);
  for (std::int32_t step = 1; step <= 20000; ++step) {
    memo.remember(memo.key_of(std::vector<Pair>{{0, step}}),
                  step % 3 == 0 ? ScoreMemo::Result() : ScoreMemo::Result(step), step);
  }
  int found = 0;
  for (std::int32_t step = 1; step <= 20000; ++step) {
    ScoreMemo::Result result;
    if (memo.find(memo.key_of(std::vector<Pair>{{0, step}}), step, result)) {
      ++found;
      EXPECT_EQ(result, step % 3 == 0 ? ScoreMemo::Result() : ScoreMemo::Result(step));
    }
  }
  // A newer result may take an older one's place, but most survive.
  EXPECT_GT(found, 15000);
}

TEST(ScoreMemo, ACutHoldsForThresholdsNoLowerThanItsOwn) {
  ScoreMemo memo(8000, 1);
  const ScoreMemo::Key key = memo.key_of(std::vector<Pair>{{0, 17}});
  memo.remember(key, std::nullopt, 500);
  // Starts with a value, so that the empty result below can only come from find() clearing it.
  ScoreMemo::Result result = 1;
  EXPECT_FALSE(memo.find(key, 499, result));
  EXPECT_TRUE(memo.find(key, 500, result));
  EXPECT_EQ(result, std::nullopt);
  EXPECT_TRUE(memo.find(key, 9000, result));
  // An exact score holds for every threshold.
  memo.remember(key, 321, 500);
  EXPECT_TRUE(memo.find(key, -5, result));
  EXPECT_EQ(result, 321);
}

// Threads remember and find at once, while the table grows: whatever is found is what was
// remembered for that key.
TEST(ScoreMemo, ThreadsRememberAndFindAtOnce) {
  ScoreMemo memo(1000003, 2);
  constexpr int threads = 8;
  constexpr std::int32_t keys = 40000;
  // The offset k differs for each key, and the increment, at most 997, is below half the core, so
  // no key is mirrored onto another.
  auto pairs_of = [](std::int32_t k) { return std::vector<Pair>{{0, 1 + k % 997}, {k, 5}}; };
  // Exact scores for even keys, cuts against the key itself for odd ones.
  auto expected = [](std::int32_t k) {
    // From k = 4296 on the product needs more than 32 bits, so a score put together from halves of
    // two writes would show.
    return k % 2 == 0 ? ScoreMemo::Result(Score{k} * 1000003) : std::nullopt;
  };
  std::atomic<int> wrong{0}, found{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (std::int32_t k = t; k < keys; k += threads) {
        memo.remember(memo.key_of(pairs_of(k)), expected(k), k);
        // Since 8 divides 40000, this key is one that another thread remembers: thread 0 asks for
        // keys of thread 3, thread 1 for those of thread 2.
        const std::int32_t other = (k * 7 + 3) % keys;
        ScoreMemo::Result result;
        if (memo.find(memo.key_of(pairs_of(other)), other, result)) {
          ++found;
          if (result != expected(other)) ++wrong;
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(wrong, 0);
  // Without a single hit the check above would pass having compared nothing.
  EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace bombsight
