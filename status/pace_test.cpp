#include "status/pace.h"

#include <gtest/gtest.h>

#include <optional>

namespace bombsight {
namespace {

TEST(Pace, KnowsNothingUntilASecondOfProgress) {
  Pace pace;
  EXPECT_EQ(pace.per_second(), std::nullopt);
  pace.note(0, 0);
  pace.note(0.5, 1000);
  EXPECT_EQ(pace.per_second(), std::nullopt) << "half a second tells too little";
  pace.note(1, 2000);
  EXPECT_EQ(pace.per_second(), 2000);
  EXPECT_EQ(pace.seconds_for(10000), 5);

  // A second in which nothing is taken, such as one long candidate, shows no pace at all.
  Pace stuck;
  stuck.note(3, 500);
  stuck.note(4.5, 500);
  EXPECT_EQ(stuck.per_second(), std::nullopt);
  EXPECT_EQ(stuck.seconds_for(1), std::nullopt);
}

TEST(Pace, FollowsTheLastMinute) {
  Pace pace;
  // Four times a second: 1000 candidates a second for two minutes, then 4000 a second.
  double t = 0;
  std::uint64_t tried = 0;
  for (; t < 120; t += 0.25, tried += 250) pace.note(t, tried);
  EXPECT_DOUBLE_EQ(*pace.per_second(), 1000);
  for (int i = 0; i < 120; ++i, t += 0.25, tried += 1000) pace.note(t, tried);
  // Half a minute of each.
  EXPECT_NEAR(*pace.per_second(), 2500, 50);
  for (int i = 0; i < 120; ++i, t += 0.25, tried += 1000) pace.note(t, tried);
  EXPECT_NEAR(*pace.per_second(), 4000, 20);
}

}  // namespace
}  // namespace bombsight
