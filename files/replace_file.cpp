#include "files/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/replace_file_platform.h"

namespace bombsight {
namespace {

// A folder in the way: the rename at the end would fail, so refuse before any work is done.
std::string folder_in_the_way(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return std::strerror(EISDIR);
  return {};
}

}  // namespace

std::string temporary_path_for(const std::string& path) { return path + ".tmp"; }

std::string check_whole_file_writable(const std::string& path) {
  if (std::string why = folder_in_the_way(path); !why.empty()) return why;
  // The C library's words for why not, the same on every platform.
  const std::string temporary = temporary_path_for(path);
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return std::strerror(errno);
  std::fclose(file);
  std::remove(temporary.c_str());
  return {};
}

std::string write_whole_file(const std::string& path, std::string_view contents) {
  if (std::string why = folder_in_the_way(path); !why.empty()) return why;
  return replace_through(temporary_path_for(path), path, contents);
}

}  // namespace bombsight
