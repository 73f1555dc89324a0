#include "state/kept_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "state/read_state.h"
#include "state/state_file.h"

namespace bombsight {
namespace {

namespace fs = std::filesystem;

class KeptSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("kept_search_test." + std::to_string(getpid()));
    fs::create_directories(folder_);
    // The loops of a=1,a<9,a=a+1 around b=0,b<300,b=b+100 with a step of 3.
    run_.generator_count = 2;
    // Each row is offset init, condition, step, then increment init, condition, step; eight values
    // of a around three of b make 24 candidates.
    const char* texts[2][6] = {{"0", "0", "0", "a=1", "a<9", "a=a+1"},
                               {"b=0", "b<300", "b=b+100", "3", "0", "0"}};
    for (int g = 0; g < 2; ++g) {
      Generator& generator = run_.generators[g];
      for (auto [text, value] : {std::pair{&generator.offset_init, texts[g][0]},
                                 {&generator.offset_cond, texts[g][1]},
                                 {&generator.offset_step, texts[g][2]},
                                 {&generator.increment_init, texts[g][3]},
                                 {&generator.increment_cond, texts[g][4]},
                                 {&generator.increment_step, texts[g][5]}}) {
        // Copies the terminator too, so the longest text here, b=b+100, needs eight characters of
        // room.
        std::strcpy(text->data(), value);
      }
    }
    table_[0].score = 900;
    table_[0].pairs[0] = {0, 7};
    table_[0].pairs[1] = {100, 3};
    table_[0].index = 4;
    table_[1].score = 800;
    table_[1].pairs[0] = {0, 9};
    table_[1].pairs[1] = {200, 3};
    table_[1].index = 2;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A file that cannot be read fails the test with both error texts and yields an empty state,
  // instead of dereferencing a missing one.
  SearchState saved(const std::string& path) const {
    std::string error;
    const ReadState read = read_state_at(path, error).value_or(ReadState{});
    EXPECT_TRUE(read.state) << error << read.error;
    return read.state.value_or(SearchState{});
  }

  static std::string read_file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  fs::path folder_;
  RunSetup run_;
  BestTable table_{};
  SearchClock clock_;
  Diagnostics diagnostics_;
  const std::vector<std::string> answers_ = {"\n",  "\n", "a=1,a<9,a=a+1\n", "b=0,b<300,b=b+100\n",
                                             "3\n", "\n"};
};

TEST_F(KeptSearchTest, SavesWhereTheSearchStandsAndMarksItsEnd) {
  const std::string path = (folder_ / "run.state").string();
  SearchProgress progress;
  KeptSearch kept(path, answers_, run_, table_, progress, clock_, diagnostics_, nullptr);
  // Five candidates taken, the point kept at the first of them: the fifth is found again.
  std::array<std::int32_t, 26> first{};
  first[0] = 1;
  std::array<std::int32_t, 26> variables{};
  variables[0] = 2;
  variables[1] = 100;
  const std::vector<Pair> pairs = {{0, 2}, {100, 3}};
  progress.took(first, std::vector<Pair>{{0, 1}, {0, 3}});
  for (int next = 0; next < 4; ++next) progress.took_next();
  kept.save();
  SearchState state = saved(path);
  EXPECT_EQ(state.answers, answers_);
  EXPECT_FALSE(state.complete);
  EXPECT_EQ(state.candidates, 5u);
  ASSERT_TRUE(state.point);
  EXPECT_EQ(state.point->variables, variables);
  EXPECT_EQ(state.point->pairs, pairs);
  ASSERT_EQ(state.best.size(), 2u);
  EXPECT_EQ(state.best[1], (SavedRow{800, 2, {{0, 9}, {200, 3}}}));

  progress.took_next();
  kept.search_finished(progress);
  state = saved(path);
  EXPECT_TRUE(state.complete);
  EXPECT_EQ(state.candidates, 6u);
  EXPECT_FALSE(state.point);

  // A complete search saved again, as at a break during its final ranking, stays as it was.
  const BestTable saved_table = best_table_of(state);
  const SearchProgress again_progress;
  KeptSearch again(path, answers_, run_, saved_table, again_progress, clock_, diagnostics_, &state);
  again.save();
  EXPECT_EQ(saved(path).candidates, 6u);
  EXPECT_TRUE(saved(path).complete);
}

// A slice's saves add to its file what changed, and keep in memory no arrival once saved; a run
// that goes on from it writes it whole once, with every arrival.
TEST_F(KeptSearchTest, ASliceSavesWhatChanged) {
  const std::string path = (folder_ / "slice.state").string();
  SliceOfSearch share{Slice{1, 1}, {}};
  SearchProgress progress;
  KeptSearch kept(path, answers_, run_, table_, progress, clock_, diagnostics_, nullptr, &share);
  progress.took({}, std::vector<Pair>{{0, 1}, {0, 3}});
  for (int next = 0; next < 5; ++next) progress.took_next();
  share.arrivals = {table_[1], table_[0]};
  share.arrivals[0].index = 2;
  share.arrivals[1].index = 4;
  kept.save();
  EXPECT_TRUE(share.arrivals.empty());
  const std::string first = read_file_text(path);
  std::string before = first;
  for (int save = 0; save < 3; ++save) {
    kept.save();
    const std::string after = read_file_text(path);
    EXPECT_TRUE(after.starts_with(before)) << "save " << save;
    EXPECT_GT(after.size(), before.size());
    before = after;
  }
  EXPECT_EQ(saved(path).arrivals.size(), 2u);
  EXPECT_EQ(saved(path).best.size(), 2u);

  SearchState state = saved(path);
  const SearchProgress resumed(point_of(state));
  KeptSearch again(path, answers_, run_, table_, resumed, clock_, diagnostics_, &state, &share);
  again.save();
  EXPECT_LT(read_file_text(path).size(), before.size());
  EXPECT_EQ(saved(path).arrivals, state.arrivals);
}

// A save that fails is said once, on a line of its own, and tried again after the usual interval,
// not on every batch, however many arrivals wait; the search goes on.
TEST_F(KeptSearchTest, ASaveThatFailsIsSaidOnceAndTriedAgainLater) {
  const fs::path later = folder_ / "later";
  const std::string path = (later / "slice.state").string();
  SliceOfSearch share{Slice{1, 1}, {}};
  SearchProgress progress;
  progress.took({}, std::vector<Pair>{{0, 1}, {0, 3}});
  for (int next = 0; next < 20000; ++next) progress.took_next();
  KeptSearch kept(path, answers_, run_, table_, progress, clock_, diagnostics_, nullptr, &share);
  testing::internal::CaptureStderr();
  kept.save();
  kept.save();
  EXPECT_TRUE(kept.last_save_failed());
  // More arrivals than a save waits for, once the folder is back: still no save before its time.
  for (std::uint64_t index = 0; index < 17000; ++index) {
    share.arrivals.push_back(table_[0]);
    share.arrivals.back().index = index;
  }
  fs::create_directory(later);
  for (int batch = 0; batch < 1000; ++batch) kept.candidates_taken(progress);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(share.arrivals.size(), 17000u);
  kept.save();
  EXPECT_FALSE(kept.last_save_failed());
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(share.arrivals.empty());
  // Failing again after a save that succeeded is news.
  fs::remove_all(later);
  kept.save();
  const std::string said =
      "bombsight: cannot save the search in " + path + ": No such file or directory\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), said + said);
  EXPECT_TRUE(kept.last_save_failed());
}

}  // namespace
}  // namespace bombsight
