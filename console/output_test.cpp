#include "console/output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bombsight {
namespace {

// Every way output can fail to reach a full disk: when the stream's buffer fills, when it is
// flushed after a progress line, and at the flush on the way out of a run that went well.
TEST(OutputDeathTest, AFailedWriteEndsTheProgramWithItsCause) {
  struct Case {
    const char* name;
    void (*write)();
  } cases[] = {
      {"a write larger than the buffer", [] { write_text(stdout, std::string(1 << 17, 'x')); }},
      {"a flush",
       [] {
         write_text(stdout, "3044   -> 73.647750\n");
         flush_output(stdout);
       }},
      {"the last flush",
       [] {
         write_text(stdout, "The best:\n");
         end_program(0);
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          if (std::freopen("/dev/full", "w", stdout) == nullptr) std::abort();
          std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
          c.write();
          std::exit(0);
        },
        testing::ExitedWithCode(1), "^Cannot write to standard output: No space left on device\n$")
        << c.name;
  }
}

}  // namespace
}  // namespace bombsight
