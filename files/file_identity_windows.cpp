#include <windows.h>

#include "console/windows_text.h"
#include "files/file_identity_platform.h"
#include "files/native_path.h"

namespace bombsight {

std::optional<FileIdentity> identity_of(const std::string& path) {
  // No access asked for: the file's information only, a folder's too.
  const HANDLE handle = CreateFileW(native_path(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileIdentity{
      static_cast<std::uint64_t>(information.dwVolumeSerialNumber),
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

FolderAndName folder_and_name(const std::string& path) {
  // The name in full as Windows reads it, which drops a last name's trailing dots and blanks and
  // makes "/" a "\": a name given with `\\?\` is taken as it is.
  const std::wstring given = native_path(path).native();
  std::wstring full(MAX_PATH, L'\0');
  DWORD length =
      GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  full.resize(length < full.size() ? length : 0);
  if (full.empty()) full = given;
  const std::size_t slash = full.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {".", utf8_of(full), utf8_of(full)};
  // A folder at the root of its drive keeps its backslash: "C:" alone is the drive's current
  // folder.
  const bool root = slash == 0 || full[slash - 1] == L':' || full[slash - 1] == L'\\';
  return {utf8_of(full.substr(0, root ? slash + 1 : slash)), utf8_of(full.substr(slash + 1)),
          utf8_of(full)};
}

bool same_name(const std::string& a, const std::string& b) {
  // As the file system compares names: by their letters' upper case, whatever the language.
  const std::wstring first = utf16_of(a);
  const std::wstring second = utf16_of(b);
  return CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                              static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace bombsight
