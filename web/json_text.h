#pragma once

#include <string>
#include <string_view>

namespace bombsight {

// `text` as a JSON string, quotes included. Bytes that are no valid UTF-8 each stand for the
// character of the same number, so that any answer reaches the page as some text.
std::string json_text(std::string_view text);

}  // namespace bombsight
