#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bombsight {

// `text` between double quotes, with a backslash before `"` and `\`, line ends and tabs as \n, \r
// and \t, and every other byte outside printable ASCII as \xHH: one line of plain ASCII whatever
// the text holds.
std::string quoted_text(std::string_view text);

// The text that quoted_text() made `quoted` from; nothing if `quoted` is not such a text.
std::optional<std::string> unquoted_text(std::string_view quoted);

}  // namespace bombsight
