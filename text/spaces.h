#pragma once

namespace bombsight {

// The blanks that may stand around what an answer says: the ASCII ones only, so that what an
// answer means depends neither on the locale nor on bytes above 127.
inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace bombsight
