#include "search/chunk_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "expr/evaluate.h"

namespace bombsight {
namespace {

using Clock = std::chrono::steady_clock;

void set(ExpressionText& text, const char* value) { std::strcpy(text.data(), value); }

// A run of one bomber whose step loops from `init` while `cond`, by `step`.
RunSetup run_of(const char* init, const char* cond, const char* step) {
  RunSetup run;
  run.generator_count = 1;
  Generator& g = run.generators[0];
  set(g.offset_init, "0");
  set(g.offset_cond, "0");
  set(g.offset_step, "0");
  set(g.increment_init, init);
  set(g.increment_cond, cond);
  set(g.increment_step, step);
  return run;
}

// A search of 999 candidates, of which the source has handed out `taken` before counting ahead.
struct CountCase {
  std::size_t taken;
  std::uint64_t most;
  std::uint64_t expected;
};

TEST(ChunkSourceCountsAhead, WhatIsLeftUpToTheMost) {
  const RunSetup run = run_of("c=1", "c<1000", "c=c+1");
  for (const CountCase& c : std::vector<CountCase>{
           {0, 5000, 999}, {0, 10, 10}, {300, 5000, 699}, {998, 5000, 1}, {999, 5000, 0}}) {
    ChunkSource source(run, nullptr, nullptr);
    CandidateChunk chunk(run.generator_count);
    ChunkSpan span;
    if (c.taken > 0) {
      ASSERT_TRUE(source.next(c.taken, c.taken, chunk, span));
    }
    const Clock::time_point later = Clock::now() + std::chrono::hours(1);
    EXPECT_EQ(source.count_ahead(c.most, later), c.expected) << "after " << c.taken;
    // Counting takes nothing from the source: the next chunk goes on where the last one ended.
    if (c.taken < 999) {
      ASSERT_TRUE(source.next(1, 1, chunk, span));
      EXPECT_EQ(span.first.candidates, c.taken + 1);
    }
  }
}

// Loops without end: only the time can end the count.
TEST(ChunkSourceCountsAhead, GivesUpAtItsTimeAndSaysAllIsLeft) {
  const RunSetup run = run_of("c=1", "1", "c=c+1");
  const ChunkSource source(run, nullptr, nullptr);
  const std::uint64_t all = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(source.count_ahead(all, Clock::now()), all);
}

}  // namespace
}  // namespace bombsight
