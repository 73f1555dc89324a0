#include <windows.h>

#include <string>

#include "files/run_lock.h"

namespace bombsight {
namespace {

// The system's words for `error`, without the line end it puts after them.
std::string error_text(DWORD error) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                        text[length - 1] == ' ' || text[length - 1] == '.')) {
    --length;
  }
  if (length == 0) return "error " + std::to_string(error);
  return std::string(text, length);
}

}  // namespace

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
    error = error_text(GetLastError());
    return LockTaken::failed;
  }
  OVERLAPPED whole{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
    const DWORD why = GetLastError();
    CloseHandle(handle);
    if (why == ERROR_LOCK_VIOLATION) return LockTaken::held_by_another_run;
    error = error_text(why);
    return LockTaken::failed;
  }
  held = handle;
  return LockTaken::yes;
}

}  // namespace bombsight
