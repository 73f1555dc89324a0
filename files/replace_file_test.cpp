#include "files/replace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace bombsight {
namespace {

namespace fs = std::filesystem;

class ReplaceFile : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("replace_file_test_" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Everything in the folder, so that a temporary file left behind shows.
  std::string listing() const {
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names += entry.path().filename().string() + " ";
    }
    return names;
  }

  fs::path folder_;
};

TEST_F(ReplaceFile, WritesANewFileAndLeavesNothingElse) {
  EXPECT_EQ(write_whole_file(path("page.html"), "<p>one</p>"), "");
  EXPECT_EQ(read(path("page.html")), "<p>one</p>");
  EXPECT_EQ(listing(), "page.html ");
}

TEST_F(ReplaceFile, ReplacesAnOldFileWhole) {
  std::ofstream(path("page.html")) << "an old page, longer than the new one";
  EXPECT_EQ(write_whole_file(path("page.html"), "new"), "");
  EXPECT_EQ(read(path("page.html")), "new");
  EXPECT_EQ(listing(), "page.html ");
}

TEST_F(ReplaceFile, RefusesWhatCannotBeWrittenAndLeavesNoTrace) {
  fs::create_directory(path("folder"));
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {path("no such folder/page.html"), "No such file or directory"},
      {path("folder"), "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(check_whole_file_writable(c.path), c.reason);
    EXPECT_EQ(write_whole_file(c.path, "text"), c.reason);
    EXPECT_EQ(listing(), "folder ");
  }
}

// A file larger than one write, as a slice's state can be, replaced whole.
TEST_F(ReplaceFile, ReplacesALargeFileWhole) {
  EXPECT_EQ(write_whole_file(path("run.state"), "first\n"), "");
  EXPECT_EQ(write_whole_file(path("run.state"), std::string(3000000, 'x')), "");
  EXPECT_EQ(read(path("run.state")), std::string(3000000, 'x'));
  EXPECT_EQ(listing(), "run.state ");
}

// What cannot become the temporary file leaves the file as it was.
TEST_F(ReplaceFile, KeepsTheFileWhenTheTemporaryCannotBeMade) {
  ASSERT_EQ(write_whole_file(path("run.state"), "kept\n"), "");
  fs::create_directory(temporary_path_for(path("run.state")));
  EXPECT_NE(write_whole_file(path("run.state"), "lost\n"), "");
  EXPECT_EQ(read(path("run.state")), "kept\n");
  EXPECT_NE(check_whole_file_writable(path("run.state")), "");
}

TEST_F(ReplaceFile, CheckingLeavesTheFolderAsItWas) {
  std::ofstream(path("page.html")) << "old";
  EXPECT_EQ(check_whole_file_writable(path("page.html")), "");
  EXPECT_EQ(check_whole_file_writable(path("new.html")), "");
  EXPECT_EQ(read(path("page.html")), "old");
  EXPECT_EQ(listing(), "page.html ");
}

}  // namespace
}  // namespace bombsight
