#pragma once

#include <cstdio>
#include <string_view>

#include "console/run_end.h"

namespace bombsight {

class StatusLine;

// Where the run's text goes: a stream, and the status line that may stand on its terminal, which
// the text then makes way for (none: the text meets no status line).
struct ConsoleOut {
  ConsoleOut(std::FILE* stream, StatusLine* line = nullptr) : stream(stream), line(line) {}

  std::FILE* stream;
  StatusLine* line;
};

// Writes `text` (a whole line or a whole prompt) to `out` in one write. A break pressed since the
// last write is taken first, so the break prompt only ever appears between two lines of the run.
// Throws RunStopped when the player quits there, or when the write fails: what could not be
// written would be lost, and a run whose results are lost must not look like a success.
void write_text(ConsoleOut out, std::string_view text);

// Makes everything written so far reach the console, or throws RunStopped if it cannot.
void flush_output(std::FILE* out);

// Ends the program with `status` once standard output has been written out in full: a last
// write that fails ends it as end_after_failed_write() does. The run, its status line with it, is
// gone by then.
[[noreturn]] void end_program(int status);

// Ends the program after a write that failed: a line on standard error that says why, and exit
// status 1; quietly where the reader of a pipe has gone, as is usual on the platform.
[[noreturn]] void end_after_failed_write(const RunOutcome& failure);

}  // namespace bombsight
