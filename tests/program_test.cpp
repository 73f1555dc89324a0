// Whole-program runs: a dialog piped into the real binary, its output compared byte for byte with
// the transcripts in tests/transcripts (NAME.in is standard input, NAME.out standard output and
// NAME.err, where present, standard error).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/run_program.h"

namespace bombsight {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string transcript(const std::string& name, const char* part) {
  return read_file(std::string(BOMBSIGHT_TRANSCRIPTS) + "/" + name + "." + part);
}

struct Transcript {
  const char* name;
  int status;

  friend void PrintTo(const Transcript& t, std::ostream* os) { *os << t.name; }
};

class ProgramTranscript : public testing::TestWithParam<Transcript> {};

TEST_P(ProgramTranscript, MatchesByteForByte) {
  const Transcript& t = GetParam();
  ProgramResult result = run_program(BOMBSIGHT_BINARY, transcript(t.name, "in"));
  EXPECT_EQ(result.out, transcript(t.name, "out"));
  EXPECT_EQ(result.err, transcript(t.name, "err"));
  EXPECT_EQ(result.status, t.status);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, ProgramTranscript,
    testing::Values(Transcript{"defaults", 0}, Transcript{"crlf_input", 0},
                    Transcript{"rejected_sizes", 0}, Transcript{"rejected_target", 0},
                    Transcript{"no_generators", 0}, Transcript{"ten_generators", 0},
                    Transcript{"tab_line_ends_dialog", 0}, Transcript{"blank_led_line", 0},
                    Transcript{"bad_format_generator_1", 0},
                    Transcript{"bad_format_generator_3", 0}, Transcript{"long_line", 0},
                    Transcript{"last_line_without_line_feed", 0},
                    Transcript{"end_of_input_mid_generator", 0},
                    Transcript{"end_of_input_at_size_prompts", 0}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Search, ProgramTranscript,
                         testing::Values(Transcript{"combination_order", 0},
                                         Transcript{"init_sees_variables", 0},
                                         Transcript{"inner_assignment_advances_outer_loop", 0},
                                         Transcript{"faulty_step_after_first_pass", 1},
                                         Transcript{"faulty_offset_without_line_feed", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Program, SearchWithAnEndlessConditionRunsUntilStopped) {
  ProgramLimits limits;
  limits.timeout_seconds = 1;
  ProgramResult result = run_program(BOMBSIGHT_BINARY, "1000\n\na=1,1,a=a+1\n\n", limits);
  EXPECT_TRUE(result.timed_out);
  EXPECT_NE(result.out.find("Hit ^C to see the best so far\n"), std::string::npos);
}

TEST(Program, ReportsACoreThatCannotBeAllocated) {
  ProgramLimits limits;
#ifdef BOMBSIGHT_SANITIZED
  // The sanitizers reserve far more address space than any limit would leave; let their
  // allocator refuse the core instead.
  limits.environment = {"ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=512"};
#else
  limits.address_space = rlim_t{512} << 20;
#endif
  ProgramResult result = run_program(BOMBSIGHT_BINARY, "2000000000\n\n7\n", limits);
  EXPECT_EQ(result.out,
            "bombsight 1.0 - finds the best bombing steps for Core War\n\n"
            "Core size: [8000] Target size: [100] Increment value or generator #1: "
            "   Offset value or generator #2: ");
#ifdef BOMBSIGHT_SANITIZED
  // The sanitizer's allocator says why it refused, in a line of its own before the message.
  EXPECT_TRUE(result.err.ends_with("\nCannot allocate core memory\n")) << result.err;
#else
  EXPECT_EQ(result.err, "Cannot allocate core memory\n");
#endif
  EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace bombsight
