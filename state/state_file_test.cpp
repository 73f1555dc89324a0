#include "state/state_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

  fs::path folder_;
};

TEST_F(StateFile, ReadsTheWholeFile) {
  const std::string file = path("run.state");
  std::ofstream(file, std::ios::binary) << std::string(100000, 'x');
  std::string error = "stale";
  EXPECT_EQ(read_whole_file(file, error), std::string(100000, 'x'));
  EXPECT_EQ(error, "");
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
