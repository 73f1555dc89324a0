#include "state/state_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bombsight {
namespace {

namespace fs = std::filesystem;

class StateFile : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("state_file_test." + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  static std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  fs::path folder_;
};

TEST_F(StateFile, ReplacesTheFileWholeAndLeavesNothingBeside) {
  const std::string file = path("run.state");
  EXPECT_EQ(replace_file(file, "first\n"), "");
  EXPECT_EQ(contents(file), "first\n");
  EXPECT_EQ(replace_file(file, std::string(100000, 'x')), "");
  EXPECT_EQ(contents(file), std::string(100000, 'x'));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

  std::string error = "stale";
  EXPECT_EQ(read_whole_file(file, error), std::string(100000, 'x'));
  EXPECT_EQ(error, "");
}

TEST_F(StateFile, SaysWhyItCannotWrite) {
  const std::string file = path("run.state");
  ASSERT_EQ(replace_file(file, "kept\n"), "");
  // A folder where the temporary file would go: it cannot be made, and the state stays.
  fs::create_directory(temporary_path(file));
  EXPECT_NE(replace_file(file, "lost\n"), "");
  EXPECT_EQ(contents(file), "kept\n");
  EXPECT_NE(check_replaceable(file), "");

  EXPECT_EQ(check_replaceable(path("no folder/run.state")), "No such file or directory");
  EXPECT_EQ(replace_file(path("no folder/run.state"), "x"), "No such file or directory");
  EXPECT_EQ(check_replaceable(path("new.state")), "");
  EXPECT_FALSE(fs::exists(path("new.state")));
  EXPECT_FALSE(fs::exists(temporary_path(path("new.state"))));
}

TEST_F(StateFile, TellsAMissingFileFromOneThatCannotBeRead) {
  std::string error = "stale";
  EXPECT_FALSE(read_whole_file(path("missing.state"), error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(read_whole_file(folder_.string(), error));
  EXPECT_EQ(error, "Is a directory");
}

}  // namespace
}  // namespace bombsight
