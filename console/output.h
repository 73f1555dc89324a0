#pragma once

#include <cstdio>
#include <string_view>

namespace bombsight {

// Writes `text` (a whole line or a whole prompt) to `out` in one write. A break pressed since the
// last write is taken first, so the break prompt only ever appears between two lines of the run.
// A write that fails ends the program (see end_on_failed_write).
void write_text(std::FILE* out, std::string_view text);

// Makes everything written so far reach the console, or ends the program if it cannot.
void flush_output(std::FILE* out);

// Ends the program with `status` once standard output has been written out in full: a last
// write that fails ends it as any other does.
[[noreturn]] void end_program(int status);

// Ends the program at once after a write that failed: a line on standard error that says why, and
// exit status 1. What could not be written would be lost, and a run whose results are lost must
// not look like a success.
[[noreturn]] void end_on_failed_write();

}  // namespace bombsight
