#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// Names of files as the program holds them, the bytes the player typed (UTF-8 on Windows, where
// the arguments come as UTF-16), and as the system takes them: the one place where they meet,
// native_path_posix.cpp and native_path_windows.cpp. Every name reaches the file system through
// these, so that it is the file the player named whatever its letters.
namespace bombsight {

std::filesystem::path native_path(const std::string& name);
std::string name_of(const std::filesystem::path& path);

// std::fopen() of the file `name`.
std::FILE* open_file(const std::string& name, const char* mode);

}  // namespace bombsight
