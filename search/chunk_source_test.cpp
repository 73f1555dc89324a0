#include "search/chunk_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/dialog.h"

namespace bombsight {
namespace {

using Clock = std::chrono::steady_clock;

RunSetup setup_of(const std::vector<std::string>& answers) {
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  DialogInput input(answers, false);
  const RunSetup run = run_dialog(input, nowhere);
  std::fclose(nowhere);
  return run;
}

// A search of 999 candidates, of which the source has handed out `taken` before counting ahead.
struct CountCase {
  std::size_t taken;
  std::uint64_t most;
  std::uint64_t expected;
};

TEST(ChunkSourceCountsAhead, WhatIsLeftUpToTheMost) {
  const RunSetup run = setup_of({"", "", "c=1,c<1000,c=c+1", ""});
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

TEST(ChunkSourceCountsAhead, GivesUpAtItsTimeAndSaysAllIsLeft) {
  const RunSetup run = setup_of({"", "", "a=1,a<8000,a=a+1", "b=0,b<8000,b=b+1", "a", ""});
  const ChunkSource source(run, nullptr, nullptr);
  EXPECT_EQ(source.count_ahead(1u << 30, Clock::now()), 1u << 30);
}

}  // namespace
}  // namespace bombsight
