#include "files/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/flush_to_disk.h"

namespace bombsight {
namespace {

std::string reason(int error) { return std::strerror(error); }

// A folder in the way: the rename at the end would fail, so refuse before any work is done.
std::string folder_in_the_way(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return reason(EISDIR);
  return {};
}

}  // namespace

std::string temporary_path_for(const std::string& path) { return path + ".tmp"; }

std::string check_whole_file_writable(const std::string& path) {
  if (std::string why = folder_in_the_way(path); !why.empty()) return why;
  const std::string temporary = temporary_path_for(path);
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return reason(errno);
  std::fclose(file);
  std::remove(temporary.c_str());
  return {};
}

std::string write_whole_file(const std::string& path, std::string_view contents) {
  if (std::string why = folder_in_the_way(path); !why.empty()) return why;
  const std::string temporary = temporary_path_for(path);
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return reason(errno);
  errno = 0;
  const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size() &&
                       flush_to_disk(file);
  const int write_error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(temporary.c_str());
    return reason(write_error != 0 ? write_error : EIO);
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::remove(temporary.c_str());
    return error.message();
  }
  return {};
}

}  // namespace bombsight
