#include "files/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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
    EXPECT_EQ(check_whole_file_writable(c.path, Streams::write_into), c.reason);
    EXPECT_EQ(write_whole_file(c.path, "text", Streams::write_into), c.reason);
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

// Another run's save in progress, under a name of its own or the old fixed one, is left alone by a
// check and by a write.
TEST_F(ReplaceFile, TouchesNoOtherFile) {
  std::ofstream(path("run.state")) << "kept\n";
  std::ofstream(path("run.state.tmp")) << "another run's save\n";
  EXPECT_EQ(check_whole_file_writable(path("run.state"), Streams::refuse), "");
  EXPECT_EQ(write_whole_file(path("run.state"), "new\n"), "");
  EXPECT_EQ(read(path("run.state.tmp")), "another run's save\n");
  EXPECT_EQ(listing().size(), std::string("run.state run.state.tmp ").size());
}

TEST_F(ReplaceFile, CheckingLeavesTheFolderAsItWas) {
  std::ofstream(path("page.html")) << "old";
  EXPECT_EQ(check_whole_file_writable(path("page.html"), Streams::refuse), "");
  EXPECT_EQ(check_whole_file_writable(path("new.html"), Streams::refuse), "");
  EXPECT_EQ(read(path("page.html")), "old");
  EXPECT_EQ(listing(), "page.html ");
}

// The name given is the player's: what it leads to is written, and it stays what it was.
TEST_F(ReplaceFile, WritesThroughLinksAndIntoStreams) {
  fs::create_directory(path("real"));
  std::ofstream(path("real/old.state")) << "old\n";
  fs::create_symlink("real/old.state", path("link"));
  fs::create_symlink("real/new.state", path("dangling"));
  fs::create_symlink("link", path("link to link"));
  fs::create_directory_symlink("real", path("folder link"));
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  // A character device of its own, as /dev/null is, in the test's folder: never the real /dev.
  const bool devices = mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  fs::create_symlink("null", path("null link"));
  const struct {
    std::string name;
    Streams streams;
    std::string error;    // of the check and of the write
    std::string written;  // the file that holds the text afterwards, if any
    fs::file_type type;   // what `name` is afterwards
  } cases[] = {
      {"link", Streams::refuse, "", "real/old.state", fs::file_type::symlink},
      {"link to link", Streams::refuse, "", "real/old.state", fs::file_type::symlink},
      {"dangling", Streams::refuse, "", "real/new.state", fs::file_type::symlink},
      {"folder link", Streams::write_into, "Is a directory", "", fs::file_type::symlink},
      {"fifo", Streams::refuse, "it is not a regular file", "", fs::file_type::fifo},
      {"fifo", Streams::write_into, "", "", fs::file_type::fifo},
      {"null", Streams::refuse, "it is not a regular file", "", fs::file_type::character},
      {"null", Streams::write_into, "", "", fs::file_type::character},
      {"null link", Streams::write_into, "", "", fs::file_type::symlink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name.starts_with("null") && !devices) continue;
    const std::string file = path(c.name);
    EXPECT_EQ(check_whole_file_writable(file, c.streams), c.error);
    std::string through_fifo;
    std::thread reader;
    if (c.name == "fifo" && c.error.empty()) {
      reader = std::thread([&] { through_fifo = read(file); });
    }
    EXPECT_EQ(write_whole_file(file, "text\n", c.streams), c.error);
    if (reader.joinable()) {
      reader.join();
      EXPECT_EQ(through_fifo, "text\n");
    }
    if (!c.written.empty()) {
      EXPECT_EQ(read(path(c.written)), "text\n");
    }
    EXPECT_EQ(fs::symlink_status(file).type(), c.type);
  }
  EXPECT_EQ(listing().find(".XXXXXX"), std::string::npos);
  for (const auto& entry : fs::directory_iterator(path("real"))) {
    EXPECT_TRUE(entry.path().filename() == "old.state" || entry.path().filename() == "new.state")
        << entry.path();
  }
}

// A file written in pieces appears only when committed, and a writer given up leaves no trace.
TEST_F(ReplaceFile, WritesInPiecesWholeOrNotAtAll) {
  std::ofstream(path("run.state")) << "old\n";
  {
    WholeFileWriter writer(path("run.state"));
    EXPECT_EQ(writer.write("half"), "");
  }
  EXPECT_EQ(read(path("run.state")), "old\n");
  EXPECT_EQ(listing(), "run.state ");
  WholeFileWriter writer(path("run.state"));
  EXPECT_EQ(writer.write("one "), "");
  EXPECT_EQ(writer.write("two\n"), "");
  EXPECT_EQ(read(path("run.state")), "old\n");
  EXPECT_EQ(writer.commit(), "");
  EXPECT_EQ(read(path("run.state")), "one two\n");
  EXPECT_EQ(listing(), "run.state ");
}

// An append goes only to the end of the file it was given, as long as it had.
TEST_F(ReplaceFile, AppendsOnlyToTheFileAsItWasLeft) {
  std::ofstream(path("run.state")) << "one\n";
  EXPECT_EQ(append_to_file(path("run.state"), 4, "two\n"), "");
  EXPECT_EQ(read(path("run.state")), "one\ntwo\n");
  EXPECT_EQ(append_to_file(path("run.state"), 4, "three\n"), "it was changed by another program");
  EXPECT_EQ(read(path("run.state")), "one\ntwo\n");
  EXPECT_NE(append_to_file(path("missing.state"), 0, "one\n"), "");
  EXPECT_EQ(listing(), "run.state ");
}

}  // namespace
}  // namespace bombsight
