#include <stdio.h>

#include <string_view>

#include "console/windows_text.h"
#include "files/native_path.h"

namespace bombsight {

// Windows takes names in UTF-16: the narrow calls would read them in the ANSI code page, where
// most letters beyond ASCII are not, or are other letters.
std::filesystem::path native_path(const std::string& name) { return utf16_of(name); }

std::string name_of(const std::filesystem::path& path) { return utf8_of(path.native()); }

std::FILE* open_file(const std::string& name, const char* mode) {
  return _wfopen(utf16_of(name).c_str(), utf16_of(mode).c_str());
}

}  // namespace bombsight
