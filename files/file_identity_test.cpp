#include "files/file_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/run_lock.h"

namespace bombsight {
namespace {

namespace fs = std::filesystem;

// Runs in a folder of its own, which is the working folder meanwhile: relative names lead there.
class SamePlace : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("file_identity_test." + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "real" / "inner");
    fs::create_directories(folder_ / "sub");
    std::ofstream(folder_ / "real" / "a.state") << "a";
    std::ofstream(folder_ / "real" / "b.state") << "b";
    fs::create_symlink("real", folder_ / "link");
    fs::create_symlink("real/inner", folder_ / "deep");
    fs::create_symlink("real/a.state", folder_ / "a.link");
    fs::create_symlink("real/new.state", folder_ / "dangling");
    fs::create_hard_link(folder_ / "real" / "a.state", folder_ / "hard");
    before_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(before_);
    fs::remove_all(folder_);
  }

  std::string at(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
  fs::path before_;
};

// Names of one place, each group another: every name is the same place as those of its group and
// as none of the others, whether a file is there or not.
TEST_F(SamePlace, ByEverySpellingWithAndWithoutAFile) {
  const std::vector<std::vector<std::string>> places = {
      // A file that exists.
      {"real/a.state", "./real/a.state", at("real/a.state"), "sub/../real/a.state",
       "real/inner/../a.state", "link/a.state", "./link/../real/a.state", "deep/../a.state",
       "a.link", "hard", at("sub/../link/a.state")},
      {"real/b.state"},
      // A new one: the folder and the last name, through the same links.
      {"real/new.state", "./real/new.state", at("real/new.state"), "sub/../real/new.state",
       "link/new.state", "deep/../new.state", "real//new.state", "dangling"},
      {"new.state", "./new.state", at("new.state"), "sub/../new.state", "real/../new.state"},
      {"sub/new.state"},
      {"real/New.state"},
      // Their locks, which the same command takes however the state is named.
      {lock_path_for("real/a.state"), lock_path_for("a.link"), lock_path_for("link/a.state"),
       "real/a.state.lock", lock_path_for(at("deep/../a.state"))},
      {lock_path_for("real/new.state"), lock_path_for("dangling"),
       lock_path_for("./link/new.state"), "real/new.state.lock"},
      // Folders that do not exist: their names as spelled in full.
      {"none/x.state", "./none/x.state", at("none/x.state"), "sub/../none/x.state"},
      {"none/y.state"},
  };
  for (std::size_t p = 0; p < places.size(); ++p) {
    for (std::size_t q = p; q < places.size(); ++q) {
      for (const std::string& a : places[p]) {
        for (const std::string& b : places[q]) {
          SCOPED_TRACE(a + " and " + b);
          EXPECT_EQ(same_place(a, b), p == q);
          EXPECT_EQ(same_place(b, a), p == q);
        }
      }
    }
  }
}

}  // namespace
}  // namespace bombsight
