#pragma once

#include <string>
#include <string_view>

// Windows takes and gives names, arguments and its messages in UTF-16; the program holds text in
// UTF-8, which it also writes. The one place where the two meet: platform_console_windows.cpp.
namespace bombsight {

std::wstring utf16_of(std::string_view text);
std::string utf8_of(std::wstring_view text);

}  // namespace bombsight
