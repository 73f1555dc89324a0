/*
 * Checks the quoting of single words and the hints built from them. The first test is a plain
 * table; the second writes small files into a temporary folder, passes their paths through the
 * real command line parser and compares whole hints.
 */
#include "frontend/stray_argument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bombsight {
namespace {

// Each row holds both expected forms, but a build compares only its own platform's. The backslash
// path shows the difference: quoted for POSIX, plain on Windows.
TEST(StrayArgument, QuotesOnlyWhatTheShellWouldRead) {
  const struct {
    const char* word;
    const char* posix;
    const char* windows;
  } cases[] = {
      {"run.txt", "run.txt", "run.txt"},
      {"dir/run-2.txt", "dir/run-2.txt", "dir/run-2.txt"},
      {"--slice=3/4", "--slice=3/4", "--slice=3/4"},
      {"my run.txt", "'my run.txt'", "\"my run.txt\""},
      {"it's.txt", "'it'\\''s.txt'", "\"it's.txt\""},
      {"a&b", "'a&b'", "\"a&b\""},
      {"$HOME", "'$HOME'", "\"$HOME\""},
      {"C:\\runs\\w2.txt", "'C:\\runs\\w2.txt'", "C:\\runs\\w2.txt"},
      {"", "''", "\"\""},
  };
  for (const auto& c : cases) {
#ifdef _WIN32
    EXPECT_EQ(shell_word(c.word), c.windows);
#else
    EXPECT_EQ(shell_word(c.word), c.posix);
#endif
  }
}

// A file of answers is pointed to standard input, a kept search to --state; what cannot be read
// as a file gets no guess. (The Windows form, "type FILE | bombsight", is held by the
// whole-program test under Wine.)
TEST(StrayArgument, PointsAFileWhereItIsRead) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "bombsight_stray_argument_test";
  // Clears what an interrupted earlier run may have left, so that the missing file really is
  // missing.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "folder");
  const auto path = [&](const char* name) { return (folder / name).string(); };
  std::ofstream(path("run.txt")) << "\n\n3044\n\n";
  std::ofstream(path("run.state")) << "bombsight state\nversion 1\n";
  // Breaks off inside the word "state", so it must be taken for answers, not for a kept search.
  std::ofstream(path("almost.state")) << "bombsight stat";
  std::ofstream(path("empty.txt"));

  // The table's arguments are string views, so these strings must outlive it. The hints expect the
  // paths unquoted, which holds only while the temporary folder's path has nothing that needs
  // quoting.
  const std::string run = path("run.txt");
  const std::string state = path("run.state");
  const std::string almost = path("almost.state");
  const std::string empty = path("empty.txt");
  const std::string missing = path("missing.txt");
  const std::string directory = path("folder");
  // With two stray arguments the hint names the first and drops "best.txt"; a "--" is left out of
  // the command as well.
  const struct {
    std::vector<std::string_view> arguments;
    std::string hint;
  } cases[] = {
      {{run}, "to read the answers from it: bombsight < " + run},
      {{"--threads", "2", run, "best.txt"},
       "to read the answers from it: bombsight --threads 2 < " + run},
      {{"--slice=1/2", "--", run}, "to read the answers from it: bombsight --slice=1/2 < " + run},
      {{empty}, "to read the answers from it: bombsight < " + empty},
      {{almost}, "to read the answers from it: bombsight < " + almost},
      {{state}, "to go on with the search kept in it: bombsight --state " + state},
      {{"--threads=4", state},
       "to go on with the search kept in it: bombsight --threads=4 --state " + state},
      {{missing}, ""},
      {{directory}, ""},
      {{"/dev/null"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.arguments.back()));
    EXPECT_EQ(stray_argument_hint(parse_command_line(c.arguments)), c.hint);
  }
  // Reached after mismatches too, since EXPECT_EQ records a failure without leaving the test.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace bombsight
