// One search cut into slices (--slice K/N --state FILE) and merged again (--merge FILE...): the
// merge prints what the whole search prints after its dialog, byte for byte, whatever its loops
// do, and refuses states that are not all the complete slices of one search.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "search/slice.h"
#include "tests/run_program.h"

namespace bombsight {
namespace {

namespace fs = std::filesystem;

// What a search prints after its dialog: its progress lines, "The best:" and its ranking.
std::string after_dialog(const std::string& out) {
  const std::size_t start = out.find(hit_break);
  return start == std::string::npos ? "" : out.substr(start + hit_break.size());
}

// A folder of the test's own for its state files.
class SliceTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "bombsight_slices.XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
  }
  void TearDown() override { EXPECT_EQ(remove_folder(folder_), std::error_code()); }

  std::string file(const std::string& name) const { return (folder_ / name).string(); }

  // Runs slice `number` of `count` of `dialog`, kept in the state file `name`.
  ProgramResult run_slice(const std::string& dialog, int number, int count, const std::string& name,
                          ProgramLimits limits = with_arguments({}),
                          const std::string& program = BOMBSIGHT_BINARY) {
    limits.arguments = {"--slice", std::to_string(number) + "/" + std::to_string(count), "--state",
                        file(name)};
    return run_program(program, dialog, limits);
  }

  // Cuts `dialog` into `count` slices, each in its state file "<prefix>K.state", and returns the
  // files in reverse order: the merge takes them in any order.
  std::vector<std::string> cut(const std::string& dialog, int count,
                               const std::string& prefix = "slice") {
    std::vector<std::string> files;
    for (int number = count; number >= 1; --number) {
      const std::string name = prefix + std::to_string(number) + ".state";
      const ProgramResult slice = run_slice(dialog, number, count, name);
      EXPECT_EQ(slice.status, 0) << slice.err;
      files.push_back(file(name));
    }
    return files;
  }

  static ProgramResult merge(const std::vector<std::string>& files) {
    std::vector<std::string> arguments = {"--merge"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    return run_program(BOMBSIGHT_BINARY, "", with_arguments(arguments));
  }

  fs::path folder_;
};

struct CutSearch {
  const char* name;
  const char* dialog;
  int slices;
};

void PrintTo(const CutSearch& search, std::ostream* out) { *out << search.name; }

// W1's ranking is all ties of mirror steps, which fall into different slices; a one-value
// outermost loop and a loop that carries its value from one run of it to the next cannot be cut by
// values; a core above a million cells has scores above 2^31, whose ratios print alike; and more
// slices than blocks of candidates leave some slices empty; candidates with a zero increment,
// which nothing scores, are dealt out all the same.
const CutSearch cut_searches[] = {
    {"W2", "\n\na=1,a<1000,a=a+1\nb=200,b<8000,b=b+400\na\n\n", 4},
    {"W1", "\n\nc=1,c<8000,c=c+1\n\n", 4},
    {"OneValueOutermost", "\n\n3044\nb=0,b<8000,b=b+1000\nc=2,c<500,c=c+3\n\n", 3},
    {"CarriedValue", "\n\na=1,a<200,a=a+1\nb=(b+7)%500,b<8000,b=b+500\na\n\n", 4},
    {"MillionCells", "1000000\n\nc=1,c<200,c=c+1\n\n", 3},
    {"MoreSlicesThanCandidates", "\n\nc=1,c<100,c=c+1\n\n", 5},
    {"ZeroIncrements", "\n\na=1,a<100,a=a+1\nb=0,b<8000,b=b+100\na/50\n\n", 2},
};

class CutAndMerge : public SliceTest, public testing::WithParamInterface<CutSearch> {};

TEST_P(CutAndMerge, GivesTheWholeSearch) {
  const CutSearch& search = GetParam();
  const ProgramResult whole = run_program(BOMBSIGHT_BINARY, search.dialog, with_arguments({}));
  ASSERT_EQ(whole.status, 0) << whole.err;
  const ProgramResult merged = merge(cut(search.dialog, search.slices));
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.err, "");
  EXPECT_EQ(merged.out, after_dialog(whole.out));
}

INSTANTIATE_TEST_SUITE_P(Searches, CutAndMerge, testing::ValuesIn(cut_searches),
                         [](const testing::TestParamInfo<CutSearch>& info) {
                           return std::string(info.param.name);
                         });

// Scored cell by cell, as where the fast scorers do not fit in memory, a slice is the same.
TEST_F(SliceTest, TheModelsSlicesMergeAlike) {
  const std::string dialog = cut_searches[3].dialog;  // the carried value
  const ProgramResult whole = run_program(BOMBSIGHT_BINARY, dialog, with_arguments({}));
  std::vector<std::string> files;
  for (int number = 1; number <= 3; ++number) {
    const std::string name = "model" + std::to_string(number) + ".state";
    const ProgramResult slice =
        run_slice(dialog, number, 3, name, with_arguments({}), BOMBSIGHT_MODEL_BINARY);
    ASSERT_EQ(slice.status, 0) << slice.err;
    files.push_back(file(name));
  }
  EXPECT_EQ(merge(files).out, after_dialog(whole.out));
}

// The merge's page is the whole search's: every candidate tried, the search complete.
TEST_F(SliceTest, TheMergeWritesTheWholeSearchsPage) {
  const std::vector<std::string> files = cut(cut_searches[0].dialog, 2);
  std::vector<std::string> arguments = {"--report", file("report.html"), "--merge"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  const ProgramResult merged = run_program(BOMBSIGHT_BINARY, "", with_arguments(arguments));
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, merge(files).out);
  const std::string page = read_file(file("report.html"));
  EXPECT_NE(page.find("<th scope=\"row\">Candidates tried</th><td>19,980</td>"), std::string::npos);
  EXPECT_NE(page.find("The search is complete"), std::string::npos);
}

// A slice prints its own share: its ranking holds only candidates that the whole search tried, and
// the slices' rankings together hold the whole ranking.
TEST_F(SliceTest, EachSlicePrintsItsOwnShare) {
  const std::string dialog = cut_searches[0].dialog;
  const std::string whole = after_dialog(run_program(BOMBSIGHT_BINARY, dialog).out);
  const std::string whole_ranking = whole.substr(whole.find("The best:\n") + 10);
  std::string rows;
  for (int number = 1; number <= 2; ++number) {
    const ProgramResult slice =
        run_slice(dialog, number, 2, "share" + std::to_string(number) + ".state");
    ASSERT_EQ(slice.status, 0) << slice.err;
    const std::string own = after_dialog(slice.out);
    EXPECT_NE(own, whole);
    rows += own.substr(own.find("The best:\n") + 10);
  }
  std::istringstream lines(whole_ranking);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(rows.find(line + "\n"), std::string::npos) << line;
  }
}

// A slice stopped any number of times and continued by the same command merges as if it had never
// stopped.
TEST_F(SliceTest, AStoppedSliceGoesOnWithTheSameCommand) {
  if (on_wine) GTEST_SKIP() << "a stop signal cannot reach a Windows program under Wine";
  const std::string dialog = "\n\na=1,a<201,a=a+1\nb=0,b<8000,b=b+1000\nc=2,c<500,c=c+3\n\n";
  const ProgramResult whole = run_program(BOMBSIGHT_BINARY, dialog, with_arguments({}));
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_EQ(run_slice(dialog, 2, 2, "slice2.state").status, 0);
  bool complete = false;
  int stops = 0;
  for (int round = 0; round < 20 && !complete; ++round) {
    ProgramLimits stopped = with_arguments({});
    stopped.interrupt_after_seconds = round < 3 ? 0.1 + 0.1 * round : 0;
    stopped.interrupt_signal = SIGTERM;
    const ProgramResult run = run_slice(dialog, 1, 2, "slice1.state", stopped);
    complete = run.status == 0 && run.signal == 0;
    if (run.signal == SIGTERM) ++stops;
  }
  ASSERT_TRUE(complete);
  // Seconds of search: the first rounds stop it on its way.
  EXPECT_GT(stops, 0) << "the slice was never stopped";
  const ProgramResult merged = merge({file("slice1.state"), file("slice2.state")});
  EXPECT_EQ(merged.out, after_dialog(whole.out));
  // Once complete, it says so and counts its share, as its status line does.
  const ProgramResult again = run_slice(dialog, 1, 2, "slice1.state");
  EXPECT_TRUE(again.err.starts_with(
      "bombsight: slice 1/2 of the search saved in " + file("slice1.state") + " is complete: " +
      std::to_string(share_of(200 * 8 * 166, Slice{1, 2})) + " candidates tried in "))
      << again.err;
}

// Each refusal names the file and the reason, prints nothing on standard output and ends with
// status 1.
TEST_F(SliceTest, RefusesWhatIsNotOneWholeSearch) {
  const std::string dialog = "\n\nc=1,c<300,c=c+1\n\n";
  const std::vector<std::string> slices = cut(dialog, 3);  // 3, 2, 1
  const std::string& s1 = slices[2];
  const std::string& s2 = slices[1];
  const std::string& s3 = slices[0];
  const std::string other = cut("\n\nc=1,c<299,c=c+1\n\n", 3, "other")[0];  // slice 3/3
  const std::string halves = cut(dialog, 2, "half")[0];                     // slice 2/2
  const std::string whole = file("whole.state");
  ASSERT_EQ(run_program(BOMBSIGHT_BINARY, dialog, with_arguments({"--state", whole})).status, 0);
  const std::string copy = file("copy.state");
  fs::copy_file(s1, copy);
  std::string text = read_file(s1);
  // A byte changed in the state's head, which every later record of a slice's log builds on.
  text[text.find("milliseconds") + 1] = 'I';
  const std::string damaged = file("damaged.state");
  write_file(damaged, text);

  struct Refusal {
    std::vector<std::string> files;
    std::string message;
  };
  const Refusal refusals[] = {
      {{s1, s2, other},
       other + " is not a slice of the search in " + s1 +
           ": generator #1's increment is \"c=1,c<299,c=c+1\", not "
           "\"c=1,c<300,c=c+1\""},
      {{s1, s2, s3, halves},
       halves + " is not a slice of the search in " + s1 + ": it is cut into 2 slices, not 3"},
      {{s1, s3},
       "1 of the 3 slices of the search in " + s1 + " is not complete:\n  slice 2/3: missing;\n" +
           "    'bombsight --slice 2/3 --state " + file("slice2.state") +
           "' with the same answers starts it"},
      {{s1, s2, copy, s3}, s1 + " and " + copy + " both hold slice 1/3"},
      {{s2, damaged, s3},
       damaged +
           " is damaged at line 11: a save in the middle of the file does not match its checksum"},
      {{whole}, whole + " holds a whole search, not a slice of one"},
      {{s1, file("none.state")}, "cannot read " + file("none.state") + ": no such file"},
  };
  for (const Refusal& refusal : refusals) {
    const ProgramResult merged = merge(refusal.files);
    EXPECT_EQ(merged.status, 1) << refusal.message;
    EXPECT_EQ(merged.out, "") << refusal.message;
    EXPECT_EQ(merged.err, "bombsight: cannot merge: " + refusal.message + "\n");
  }
}

// While slices run, the merge tells where the whole search stands, and how to go on with each
// slice not complete: one killed as it started, one stopped on its way, one not started.
TEST_F(SliceTest, TellsWhereASplitSearchStands) {
  if (on_wine) GTEST_SKIP() << "a stop signal cannot reach a Windows program under Wine";
  // 4,265,600 candidates in 66,650 blocks: 1,421,888 to slices 1 and 2, 1,421,824 to slice 3,
  // which takes seconds on any machine, so that it is still on its way when it is stopped.
  const std::string dialog = "\n\na=1,a<201,a=a+1\nb=0,b<8000,b=b+1000\nc=2,c<8000,c=c+3\n\n";
  ProgramLimits killed_at_start = with_arguments({});
  killed_at_start.while_running = [](pid_t pid, const std::string& out) {
    if (out.find("Hit ^C") != std::string::npos) kill(pid, SIGKILL);
  };
  ASSERT_EQ(run_slice(dialog, 1, 3, "slice1.state", killed_at_start).signal, SIGKILL);
  ProgramLimits stopped = with_arguments({});
  stopped.interrupt_after_seconds = 0.5;
  stopped.interrupt_signal = SIGTERM;
  ASSERT_EQ(run_slice(dialog, 3, 3, "slice3.state", stopped).signal, SIGTERM);

  const ProgramResult merged = merge({file("slice3.state"), file("slice1.state")});
  EXPECT_EQ(merged.status, 1);
  EXPECT_EQ(merged.out, "");
  const auto slice = [&](int number) { return file("slice" + std::to_string(number) + ".state"); };
  const auto command = [&](int number) {
    return "'bombsight --slice " + std::to_string(number) + "/3 --state " + slice(number) +
           "' with the same answers ";
  };
  const std::string report =
      "bombsight: cannot merge: 3 of the 3 slices of the search in " + slice(3) +
      " are not complete:\n"
      "  slice 1/3: 0% (0 of 1,421,888 candidates), 0 s spent, in " +
      slice(1) + ";\n    " + command(1) + "continues it\n  slice 2/3: missing;\n    " + command(2) +
      "starts it\n  slice 3/3: ";
  ASSERT_TRUE(merged.err.starts_with(report)) << merged.err;
  // How far the stopped slice came depends on the machine's speed.
  const std::string rest = merged.err.substr(report.size());
  std::string_view left = rest;
  const auto take_all = [&left](std::string_view allowed) {
    const std::size_t length = std::min(left.find_first_not_of(allowed), left.size());
    left.remove_prefix(length);
    return length;
  };
  const auto take = [&left](std::string_view part) {
    if (!left.starts_with(part)) return false;
    left.remove_prefix(part.size());
    return true;
  };
  const std::size_t percent = take_all("0123456789");
  EXPECT_TRUE(percent >= 1 && percent <= 2 && take("% (") && take_all("0123456789,") > 0 &&
              take(" of 1,421,824 candidates), ") && take_all("0123456789") > 0 &&
              left == " s spent, in " + slice(3) + ";\n    " + command(3) + "continues it\n")
      << rest;
}

// A state goes on only as the slice it holds.
TEST_F(SliceTest, AStateGoesOnOnlyAsItsOwnSlice) {
  const std::string dialog = "\n\nc=1,c<300,c=c+1\n\n";
  const std::string s1 = cut(dialog, 3)[2];
  const std::string whole = file("whole.state");
  ASSERT_EQ(run_program(BOMBSIGHT_BINARY, dialog, with_arguments({"--state", whole})).status, 0);
  struct Mismatch {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Mismatch mismatches[] = {
      {{"--slice", "2/3", "--state", s1}, s1 + " holds slice 1/3, not 2/3"},
      {{"--slice", "1/4", "--state", s1}, s1 + " holds slice 1/3, not 1/4"},
      {{"--state", s1}, s1 + " holds slice 1/3 of a search: go on with it with --slice 1/3"},
      {{"--slice", "1/3", "--state", whole},
       whole + " holds a whole search, not a slice: go on with it without --slice"},
  };
  for (const Mismatch& mismatch : mismatches) {
    const ProgramResult run =
        run_program(BOMBSIGHT_BINARY, dialog, with_arguments(mismatch.arguments));
    EXPECT_EQ(run.status, 1) << mismatch.message;
    EXPECT_EQ(run.out, "") << mismatch.message;
    EXPECT_EQ(run.err, "bombsight: " + mismatch.message + "\n");
  }
}

}  // namespace
}  // namespace bombsight
