#pragma once

#include <string>
#include <string_view>

namespace bombsight {

// `text` as it must stand in an HTML page, in an element or a quoted attribute value, to read as
// written and never become markup: the five characters that HTML gives a meaning are written as
// references; a control character is shown by its picture (U+2400 and on), as nothing invisible
// or forbidden may stand in a page; and bytes that are not UTF-8, like the noncharacters, become
// U+FFFD, as a browser would show them, so that the page stays valid whatever a dialog held.
std::string html_text(std::string_view text);

}  // namespace bombsight
