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

// A missing file is no error (a run starts afresh); one that cannot be opened is, with why; one
// that is there is read to its end, however its pieces fall.
TEST_F(StateFile, TellsAMissingFileFromOneThatCannotBeRead) {
  std::string error = "stale";
  EXPECT_FALSE(read_state_at(path("missing.state"), error));
  EXPECT_EQ(error, "");
  const std::optional<ReadState> folder = read_state_at(folder_.string(), error);
  ASSERT_TRUE(folder);
  EXPECT_FALSE(folder->state);
  EXPECT_NE(folder->error.find("cannot be read"), std::string::npos) << folder->error;
}

}  // namespace
}  // namespace bombsight
