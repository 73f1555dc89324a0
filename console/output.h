#pragma once

#include <cstdio>
#include <string_view>

namespace bombsight {

// Writes `text` (a whole line or a whole prompt) to `out` in one write. A break pressed since the
// last write is taken first, so the break prompt only ever appears between two lines of the run.
void write_text(std::FILE* out, std::string_view text);

// Makes everything written so far reach the console.
void flush_output(std::FILE* out);

}  // namespace bombsight
