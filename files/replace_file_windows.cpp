#include <windows.h>

#include <algorithm>
#include <string>

#include "files/replace_file_platform.h"

namespace bombsight {
namespace {

// The system's words for the last error, without the line end it puts after them.
std::string last_error_text() {
  const DWORD error = GetLastError();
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

std::string failure(HANDLE file, const std::string& temporary) {
  const std::string why = last_error_text();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  DeleteFileA(temporary.c_str());
  return why;
}

}  // namespace

std::string replace_through(const std::string& temporary, const std::string& path,
                            std::string_view contents) {
  HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error_text();
  for (std::size_t written = 0; written < contents.size();) {
    DWORD n = 0;
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(contents.size() - written, 1 << 20));
    if (!WriteFile(file, contents.data() + written, chunk, &n, nullptr)) {
      return failure(file, temporary);
    }
    written += n;
  }
  if (!FlushFileBuffers(file)) return failure(file, temporary);
  if (!CloseHandle(file)) return failure(INVALID_HANDLE_VALUE, temporary);
  if (!MoveFileExA(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return failure(INVALID_HANDLE_VALUE, temporary);
  }
  return "";
}

}  // namespace bombsight
