/*
 * Builds a small folder of files, a symbolic link and a hard link, then runs same_file() over a
 * table of name pairs.
 */
#include "files/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace bombsight {
namespace {

namespace fs = std::filesystem;

TEST(SameFile, ComparesTheFilesNotTheirNames) {
  const fs::path folder = fs::temp_directory_path() / "file_identity_test";
  fs::remove_all(folder);
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "a.state") << "a";
  std::ofstream(folder / "b.state") << "b";
  // The target is relative, so it is read from the folder of the link, not the working directory.
  fs::create_symlink("a.state", folder / "link");
  fs::create_hard_link(folder / "a.state", folder / "hard");
  const std::string a = (folder / "a.state").string();
  // new.html and other.html are never made: two rows compare places alone, and the last sets a
  // missing name against a real file.
  const struct {
    std::string first;
    std::string second;
    bool same;
  } cases[] = {
      {a, a, true},
      {a, (folder / "sub" / ".." / "a.state").string(), true},
      {a, (folder / "link").string(), true},
      {a, (folder / "hard").string(), true},
      {a, (folder / "b.state").string(), false},
      {(folder / "new.html").string(), (folder / "sub" / ".." / "new.html").string(), true},
      {(folder / "new.html").string(), (folder / "other.html").string(), false},
      {(folder / "new.html").string(), a, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " and " + c.second);
    EXPECT_EQ(same_file(c.first, c.second), c.same);
    EXPECT_EQ(same_file(c.second, c.first), c.same);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace bombsight
