/*
 * Opens the file just long enough to read its volume serial number and file index, which together
 * identify it.
 */
#include <windows.h>

#include "files/file_identity_platform.h"

namespace bombsight {

std::optional<std::pair<std::uint64_t, std::uint64_t>> identity_of(const std::string& path) {
  // No access asked for: the file's information only, a folder's too.
  const HANDLE handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // Any failure to open counts as no identity, not only a missing file.
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  // The index comes in two 32-bit halves: high 1 and low 2 make 0x100000002.
  return std::pair{
      static_cast<std::uint64_t>(information.dwVolumeSerialNumber),
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace bombsight
