#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/leftover_files.h"

namespace bombsight {

// How taking the lock of a file went.
enum class LockTaken { yes, held_by_another_run, failed };

// The lock that says one run works on a kept state: a file beside it (lock_path_for()), held for
// as long as this lives (flock() on POSIX, LockFileEx() on Windows), and removed when it goes, or
// when a signal ends the program. After a kill -9 its file stays, unlocked: the next run takes it.
class RunLock {
 public:
  RunLock() = default;
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Takes the lock of the file that `path` names, once. Says why it failed in `error`.
  LockTaken take(const std::string& path, std::string& error);

 private:
  std::intptr_t handle_ = -1;
  std::string path_;
  std::optional<LeftoverFile> leftover_;
};

// The name of the lock file of the place that `path` leads to: beside the target of its links,
// named after it with ".lock", so that it outlives the renames that replace the file. On Windows
// it follows from the place, not from the spelling: another case, trailing dots or an 8.3 name of
// the same state give the same lock.
std::string lock_path_for(const std::string& path);

}  // namespace bombsight
