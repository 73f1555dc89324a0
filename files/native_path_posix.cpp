#include "files/native_path.h"

namespace bombsight {

// The system takes names as bytes, which is how the program holds them.
std::filesystem::path native_path(const std::string& name) { return name; }

std::string name_of(const std::filesystem::path& path) { return path.native(); }

std::FILE* open_file(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

}  // namespace bombsight
