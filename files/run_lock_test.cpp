#include "files/run_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace bombsight {
namespace {

namespace fs = std::filesystem;

// What taking the lock gives in a process of its own, as another run would.
LockTaken in_another_process(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    std::string error;
    RunLock lock;
    _exit(static_cast<int>(lock.take(path, error)));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<LockTaken>(WEXITSTATUS(status));
}

TEST(RunLock, HoldsOffAnotherRunOnTheSameFileUntilItEnds) {
  const fs::path folder = fs::temp_directory_path() / "run_lock_test";
  fs::remove_all(folder);
  fs::create_directories(folder / "real");
  fs::create_symlink("real/run.state", folder / "link.state");
  const std::string state = (folder / "real" / "run.state").string();
  EXPECT_EQ(lock_path_for((folder / "link.state").string()), state + ".lock");

  // A run that holds the lock until told to end, and then ends as a run does.
  int locked[2];
  int end[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(end), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    std::string error;
    auto lock = std::make_unique<RunLock>();
    char byte = lock->take(state, error) == LockTaken::yes ? 'y' : 'n';
    (void)!write(locked[1], &byte, 1);
    (void)!read(end[0], &byte, 1);
    // Let go of as a run does when it ends.
    lock.reset();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(locked[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  const struct {
    std::string path;
    LockTaken taken;
  } cases[] = {
      {state, LockTaken::held_by_another_run},
      {(folder / "link.state").string(), LockTaken::held_by_another_run},
      {(folder / "other.state").string(), LockTaken::yes},
      {(folder / "no folder" / "run.state").string(), LockTaken::failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(in_another_process(c.path), c.taken);
  }
  (void)!write(end[1], "x", 1);
  int status = 0;
  waitpid(holder, &status, 0);
  // Its lock file went with it.
  EXPECT_FALSE(fs::exists(state + ".lock"));
  EXPECT_EQ(in_another_process(state), LockTaken::yes);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace bombsight
