/*
 * Checks the report on a split search and the count of its candidates. The report cases build
 * states in memory with slice_file and compare the complete text, so wording, line breaks, order
 * and rounding are all pinned. No state file is read or written: the paths serve only as names.
 * The counting cases feed typed answers through the dialog and compare the resulting size with one
 * worked out by hand.
 */
#include "frontend/slices_left.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/dialog.h"

namespace bombsight {
namespace {

// A slice's state as the merge reads it: how far it has come, and whether it is complete.
SliceFile slice_file(std::string path, std::uint32_t number, std::uint32_t count,
                     std::uint64_t candidates, std::int64_t milliseconds, bool complete) {
  SliceFile file;
  file.path = std::move(path);
  // Takes the program's own block size, the one share_of deals with, so that the expected shares
  // below hold only for that size: a change to it can change them.
  file.state.slice = SavedSlice{Slice{number, count}, slice_block};
  file.state.candidates = candidates;
  file.state.milliseconds = milliseconds;
  file.state.complete = complete;
  return file;
}

// The complete flag, not the count, decides whether a slice is listed: the first case has 10
// candidates of 819,200 tried and reports nothing, while a later one has all 488 of its share
// tried and is still listed.
TEST(SlicesLeft, NamesEveryUnfinishedAndMissingSliceWithHowFarItCame) {
  // 4 slices of 819,200 candidates: 204,800 each. The whole search's first 336,852 candidates hold
  // 84,180 of slice 3's.
  const std::uint64_t total = 819'200;
  struct Case {
    const char* name;
    std::vector<SliceFile> files;
    std::optional<std::uint64_t> total;
    std::string report;
  };
  // Some cases give the files out of slice order. The heading names the first file given, such as
  // s2.state, while the slices below it still go up by number.
  const std::vector<Case> cases{
      {"all complete",
       {slice_file("a.state", 1, 2, 10, 5, true), slice_file("b.state", 2, 2, 10, 5, true)},
       total,
       ""},
      {"one unfinished, one missing, named as the others are",
       {slice_file("run/slice1.state", 1, 4, total, 60'000, true),
        slice_file("run/slice3.state", 3, 4, 336'852, 420'000, false),
        slice_file("run/slice2.state", 2, 4, total, 61'000, true)},
       total,
       "2 of the 4 slices of the search in run/slice1.state are not complete:\n"
       "  slice 3/4: 41% (84,180 of 204,800 candidates), 7 min spent, in run/slice3.state;\n"
       "    'bombsight --slice 3/4 --state run/slice3.state' with the same answers continues it\n"
       "  slice 4/4: missing;\n"
       "    'bombsight --slice 4/4 --state run/slice4.state' with the same answers starts it"},
      {"just started, and the whole search not counted",
       {slice_file("s2.state", 2, 3, 0, 0, false), slice_file("s1.state", 1, 3, 0, 0, true)},
       std::nullopt,
       "2 of the 3 slices of the search in s2.state are not complete:\n"
       "  slice 2/3: 0 candidates, 0 s spent, in s2.state;\n"
       "    'bombsight --slice 2/3 --state s2.state' with the same answers continues it\n"
       "  slice 3/3: missing;\n"
       "    'bombsight --slice 3/3 --state s3.state' with the same answers starts it"},
      {"every candidate tried, the state not yet marked complete",
       {slice_file("s1.state", 1, 2, 1000, 3'600'000, false),
        slice_file("s2.state", 2, 2, 1000, 3'900'000, true)},
       1000,
       "1 of the 2 slices of the search in s1.state is not complete:\n"
       "  slice 1/2: 100% (488 of 488 candidates), 1 h spent, in s1.state;\n"
       "    'bombsight --slice 1/2 --state s1.state' with the same answers continues it"},
      {"files named otherwise: the missing slice's file is not guessed",
       {slice_file("first.state", 1, 2, 300, 2'900, false)},
       1000,
       "2 of the 2 slices of the search in first.state are not complete:\n"
       "  slice 1/2: 35% (172 of 488 candidates), 2 s spent, in first.state;\n"
       "    'bombsight --slice 1/2 --state first.state' with the same answers continues it\n"
       "  slice 2/2: missing;\n"
       "    'bombsight --slice 2/2 --state FILE' with the same answers starts it"},
      {"a number in the folder's name is not the slice's",
       {slice_file("run7/part1.state", 1, 2, 100, 0, true)},
       100,
       "1 of the 2 slices of the search in run7/part1.state is not complete:\n"
       "  slice 2/2: missing;\n"
       "    'bombsight --slice 2/2 --state run7/part2.state' with the same answers starts it"},
  };
  // The case's name is printed with a mismatch, and the remaining cases still run.
  for (const Case& c : cases) EXPECT_EQ(slices_left(c.files, c.total), c.report) << c.name;
}

// The whole search's size is counted by running its loops.
TEST(SlicesLeft, CountsTheWholeSearch) {
  struct Case {
    std::vector<std::string> answers;
    std::uint64_t candidates;
  };
  // The first loop runs c from 1 to 299. In the second, a takes 199 values, and for each of them b
  // starts below 500 because of the remainder and goes up by 500 while below 8000, which makes 16
  // values wherever it starts: 199 * 16 = 3184. So the count holds although b carries its last
  // value into the next round.
  const Case cases[] = {{{"", "", "c=1,c<300,c=c+1", ""}, 299},
                        {{"", "", "a=1,a<200,a=a+1", "b=(b+7)%500,b<8000,b=b+500", "a", ""}, 3184}};
  for (const Case& c : cases) {
    DialogInput answers(c.answers, false);
    // The third answer, the first generator's loop, labels a failure.
    EXPECT_EQ(whole_search_size(run_dialog(answers, nullptr)), c.candidates) << c.answers[2];
  }
}

}  // namespace
}  // namespace bombsight
