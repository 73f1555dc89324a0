#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/windows_text.h"
#include "files/native_path.h"
#include "files/replace_file_platform.h"

namespace bombsight {
namespace {

std::string last_error_text() { return system_error_text(GetLastError()); }

// INVALID_HANDLE_VALUE is -1 as well, so NativeFile's mark for no file converts to it unchanged.
HANDLE handle_of(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

HANDLE open_for_writing(const std::string& path) {
  return CreateFileW(native_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::string system_error_text(unsigned long error) {
  wchar_t text[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, sizeof text / sizeof *text, nullptr);
  while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' ||
                        text[length - 1] == L' ' || text[length - 1] == L'.')) {
    --length;
  }
  if (length == 0) return "error " + std::to_string(error);
  return utf8_of(std::wstring_view(text, length));
}

std::string create_temporary_beside(const std::string& target, std::string& temporary,
                                    NativeFile& file) {
  const std::filesystem::path parent = native_path(target).parent_path();
  const std::wstring folder = parent.empty() ? std::wstring(1, L'.') : parent.native();
  // Creates the file, of a name no other file in the folder has. It may be removed while open: a
  // signal that ends the program meanwhile takes it away (leftover_files.h).
  wchar_t name[MAX_PATH + 1];
  if (GetTempFileNameW(folder.c_str(), L"bst", 0, name) == 0) return last_error_text();
  const HANDLE handle = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                    TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const std::string why = last_error_text();
    DeleteFileW(name);
    return why;
  }
  temporary = name_of(name);
  file = reinterpret_cast<NativeFile>(handle);
  return "";
}

std::string write_all(NativeFile file, std::string_view bytes) {
  for (std::size_t written = 0; written < bytes.size();) {
    DWORD n = 0;
    // WriteFile() takes a 32-bit count, so at most 1 MiB goes at a time: 3000000 bytes make chunks
    // of 1048576, 1048576 and 902848.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
    if (!WriteFile(handle_of(file), bytes.data() + written, chunk, &n, nullptr)) {
      return last_error_text();
    }
    written += n;
  }
  return "";
}

std::string flush_and_close(NativeFile file) {
  if (!FlushFileBuffers(handle_of(file))) {
    const std::string why = last_error_text();
    CloseHandle(handle_of(file));
    return why;
  }
  if (!CloseHandle(handle_of(file))) return last_error_text();
  return "";
}

void close_file(NativeFile file) { CloseHandle(handle_of(file)); }

std::string rename_over(const std::string& from, const std::string& to) {
  if (!MoveFileExW(native_path(from).c_str(), native_path(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return last_error_text();
  }
  return "";
}

void remove_file(const std::string& path) { DeleteFileW(native_path(path).c_str()); }

std::string write_into_stream(const std::string& path, std::string_view bytes) {
  const HANDLE handle = open_for_writing(path);
  if (handle == INVALID_HANDLE_VALUE) return last_error_text();
  const std::string why = write_all(reinterpret_cast<NativeFile>(handle), bytes);
  CloseHandle(handle);
  return why;
}

std::string check_stream_writable(const std::string& path) {
  const HANDLE handle = open_for_writing(path);
  if (handle == INVALID_HANDLE_VALUE) return last_error_text();
  CloseHandle(handle);
  return "";
}

std::string append_at_end(const std::string& path, std::uint64_t expected_size,
                          std::string_view bytes) {
  const HANDLE handle = open_for_writing(path);
  if (handle == INVALID_HANDLE_VALUE) return last_error_text();
  LARGE_INTEGER size{};
  // With 4 bytes expected and 8 found, nothing is written and the file stays as it is.
  if (!GetFileSizeEx(handle, &size) || static_cast<std::uint64_t>(size.QuadPart) != expected_size) {
    CloseHandle(handle);
    return "it was changed by another program";
  }
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(expected_size);
  std::string why;
  // A new handle starts at offset 0, where writing would overwrite the old bytes.
  if (!SetFilePointerEx(handle, end, nullptr, FILE_BEGIN)) why = last_error_text();
  if (why.empty()) why = write_all(reinterpret_cast<NativeFile>(handle), bytes);
  // Each step runs only while `why` is empty, so the first failure is the one reported.
  if (why.empty() && !FlushFileBuffers(handle)) why = last_error_text();
  // What a failed write left would sit between the state and the next save's.
  if (!why.empty() && SetFilePointerEx(handle, end, nullptr, FILE_BEGIN)) SetEndOfFile(handle);
  CloseHandle(handle);
  return why;
}

}  // namespace bombsight
