#include "console/output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bombsight {
namespace {

// Every way output can fail to reach a full disk: when the stream's buffer fills and when it is
// flushed after a progress line. The run stops with the cause, for its end to report.
TEST(Output, AFailedWriteStopsTheRunWithItsCause) {
  struct Case {
    const char* name;
    void (*write)(std::FILE* out);
  } cases[] = {
      {"a write larger than the buffer",
       [](std::FILE* out) { write_text(out, std::string(1 << 17, 'x')); }},
      {"a flush",
       [](std::FILE* out) {
         write_text(out, "3044   -> 73.647750\n");
         flush_output(out);
       }},
  };
  for (const Case& c : cases) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IOFBF, 1 << 16);
    try {
      c.write(full);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const RunStopped& stop) {
      EXPECT_EQ(stop.outcome.end, RunEnd::output_failed) << c.name;
      EXPECT_EQ(stop.outcome.write_error, ENOSPC) << c.name;
      EXPECT_FALSE(stop.outcome.reader_gone) << c.name;
    }
    std::fclose(full);
  }
}

// The flush on the way out of a run that went well, and the report of a write that failed
// earlier.
TEST(OutputDeathTest, AFailedWriteEndsTheProgramWithItsCause) {
  EXPECT_EXIT(
      {
        if (std::freopen("/dev/full", "w", stdout) == nullptr) std::abort();
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        write_text(stdout, "The best:\n");
        end_program(0);
      },
      testing::ExitedWithCode(1), "^Cannot write to standard output: No space left on device\n$");
  EXPECT_EXIT(end_after_failed_write({.end = RunEnd::output_failed, .write_error = EPIPE}),
              testing::ExitedWithCode(1), "^Cannot write to standard output: Broken pipe\n$");
  EXPECT_EXIT(end_after_failed_write(
                  {.end = RunEnd::output_failed, .write_error = EPIPE, .reader_gone = true}),
              testing::ExitedWithCode(1), "^$");
}

}  // namespace
}  // namespace bombsight
