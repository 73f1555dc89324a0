#pragma once

#include <string>

namespace bombsight {

// How taking the lock of a file went.
enum class LockTaken { yes, held_by_another_run, failed };

// Takes the lock that says one run works on the file `path` names: a file beside the target of its
// links, named after it with ".lock" so that it outlives the renames that replace the file, and
// held until the program ends (flock() on POSIX, LockFileEx() on Windows). Says why it failed in
// `error`.
LockTaken lock_for_run(const std::string& path, std::string& error);

// The name of the lock file of `path`'s target.
std::string lock_path_for(const std::string& path);

}  // namespace bombsight
