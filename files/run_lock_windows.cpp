#include <windows.h>

#include <string>

#include "files/replace_file_platform.h"
#include "files/run_lock.h"

namespace bombsight {
LockTaken lock_for_run(const std::string& path, std::string& error) {
  static HANDLE held = INVALID_HANDLE_VALUE;
  if (held != INVALID_HANDLE_VALUE) return LockTaken::yes;
  // Gone with the last handle on it, however the program ends; the system unlocks it then too.
  const HANDLE handle =
      CreateFileA(lock_path_for(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A lock file that the run holding it has just let go of and that is being removed.
    if (GetLastError() == ERROR_ACCESS_DENIED) return LockTaken::held_by_another_run;
    error = system_error_text(GetLastError());
    return LockTaken::failed;
  }
  OVERLAPPED whole{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
    const DWORD why = GetLastError();
    CloseHandle(handle);
    if (why == ERROR_LOCK_VIOLATION) return LockTaken::held_by_another_run;
    error = system_error_text(why);
    return LockTaken::failed;
  }
  held = handle;
  return LockTaken::yes;
}

}  // namespace bombsight
