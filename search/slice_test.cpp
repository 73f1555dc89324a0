#include "search/slice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace bombsight {
namespace {

// Every candidate falls to exactly one slice, share_of() counts what in_slice() deals out, and the
// shares differ by a block at most.
TEST(Slice, DealsEveryCandidateToOneSliceInEvenShares) {
  for (const std::uint32_t count : {1u, 2u, 3u, 4u, 7u, 64u}) {
    const std::uint64_t candidates = slice_block * count * 9 + 37;
    std::vector<std::uint64_t> shares(count);
    for (std::uint64_t index = 0; index < candidates; ++index) {
      int owners = 0;
      for (std::uint32_t number = 1; number <= count; ++number) {
        if (in_slice(index, Slice{number, count})) {
          ++owners;
          ++shares[number - 1];
        }
        ASSERT_EQ(share_of(index + 1, Slice{number, count}), shares[number - 1])
            << index << " " << number << "/" << count;
      }
      ASSERT_EQ(owners, 1) << index << " of " << count;
    }
    for (std::uint32_t number = 1; number <= count; ++number) {
      EXPECT_EQ(share_of(candidates, Slice{number, count}), shares[number - 1]);
      EXPECT_LE(shares[number - 1], candidates / count + slice_block);
      EXPECT_GE(shares[number - 1] + slice_block, candidates / count);
    }
  }
}

// A loop whose length divides a round does not hand a slice the same part of it every round.
TEST(Slice, TakesAnotherPartOfEachRound) {
  const Slice slice{1, 4};
  std::vector<int> parts(4);
  for (std::uint64_t round = 0; round < 400; ++round) {
    for (std::uint64_t part = 0; part < 4; ++part) {
      parts[part] += in_slice((round * 4 + part) * slice_block, slice);
    }
  }
  for (const int taken : parts) EXPECT_GT(taken, 60);
}

TEST(Slice, TheWholeSearchIsOneSlice) {
  for (const std::uint64_t index : {0ull, 1ull, 63ull, 64ull, 123456789ull}) {
    EXPECT_TRUE(in_slice(index, Slice{}));
    EXPECT_EQ(share_of(index, Slice{}), index);
  }
}

}  // namespace
}  // namespace bombsight
