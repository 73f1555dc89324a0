#include "console/diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/memory_console.h"
#include "console/status_line.h"

namespace bombsight {
namespace {

// Where standard error is a file, as in every piped or scripted run, a line is written byte for
// byte and a note not at all; at a terminal, both. A status line that is not open is no gap.
TEST(Diagnostics, WritesLinesAlwaysAndNotesOnlyAtATerminal) {
  const struct {
    const char* name;
    bool at_terminal;
    bool with_line;
    std::string written;
  } cases[] = {
      {"a file", false, false, "saved\n"},
      {"a file, beside a status line", false, true, "saved\n"},
      {"a terminal", true, false, "saved\nread as 8\n"},
      {"a terminal, beside a status line", true, true, "saved\nread as 8\n"},
  };
  for (const auto& c : cases) {
    MemoryConsole err;
    StatusLine line;
    Diagnostics diagnostics(err.out(), c.at_terminal, c.with_line ? &line : nullptr);
    EXPECT_EQ(diagnostics.takes_notes(), c.at_terminal) << c.name;
    diagnostics.line("saved\n");
    diagnostics.note("read as 8\n");
    // Written out at once: the run may end by a signal right after.
    EXPECT_EQ(err.flushed(), c.written) << c.name;
  }
}

// Standard error that cannot be written ends nothing: there is nowhere else to say it.
TEST(Diagnostics, AFailedWriteIsDropped) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  Diagnostics diagnostics(full, true);
  diagnostics.line("cannot save\n");
  diagnostics.note("a note\n");
  std::fclose(full);
}

}  // namespace
}  // namespace bombsight
