#include <windows.h>

#include <string>

#include "console/windows_text.h"
#include "files/file_identity_platform.h"
#include "files/file_target.h"
#include "files/native_path.h"
#include "files/replace_file_platform.h"
#include "files/run_lock.h"

namespace bombsight {
namespace {

// The name in full of the file or folder `path`, as the file system holds it: long names, its own
// case, `\\?\` before it. Nothing if there is none.
std::optional<std::wstring> final_path_of(const std::string& path) {
  const HANDLE handle = CreateFileW(native_path(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring name(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length >= name.size()) {
    name.resize(length);
    length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  CloseHandle(handle);
  if (length == 0 || length >= name.size()) return std::nullopt;
  name.resize(length);
  return name;
}

}  // namespace

std::string lock_path_for(const std::string& path) {
  const std::string target = resolve_target(path).path;
  if (const std::optional<std::wstring> file = final_path_of(target)) {
    return utf8_of(*file) + ".lock";
  }
  // No file yet: the folder's own name and the last name as Windows reads it.
  const FolderAndName split = folder_and_name(target);
  if (const std::optional<std::wstring> folder = final_path_of(split.folder)) {
    const std::string name = utf8_of(*folder);
    return name + (name.ends_with('\\') ? "" : "\\") + split.name + ".lock";
  }
  return split.full + ".lock";
}

// The system unlocks and removes the file with the last handle on it, however the program ends.
RunLock::~RunLock() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

LockTaken RunLock::take(const std::string& path, std::string& error) {
  if (handle_ != -1) return LockTaken::yes;
  const HANDLE handle =
      CreateFileW(native_path(lock_path_for(path)).c_str(), GENERIC_READ | GENERIC_WRITE,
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
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  return LockTaken::yes;
}

}  // namespace bombsight
