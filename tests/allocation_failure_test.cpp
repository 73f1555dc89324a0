// Memory and threads that run out at any moment of a run, made to by the preloaded failing
// allocator (tests/failing_allocator.cpp). A run must then either print exactly what it prints
// undisturbed and succeed, or stop part way: a beginning of that output, one line on standard
// error, status 1. Never a different output with status 0, never an abort.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/run_program.h"

namespace bombsight {
namespace {

const std::string preload = std::string("LD_PRELOAD=") + BOMBSIGHT_FAILING_ALLOCATOR;

struct Outcome {
  int whole = 0;  // the undisturbed output, status 0
  int cut = 0;    // a beginning of it, the line, status 1
};

// Runs `dialog` with `settings` for the failing allocator and checks what the run left.
void run_and_check(const std::string& dialog, const ProgramResult& undisturbed,
                   const std::vector<std::string>& settings, Outcome& outcome) {
  ProgramLimits limits;
  limits.environment = settings;
  limits.environment.push_back(preload);
  const ProgramResult result = run_program(BOMBSIGHT_BINARY, dialog, limits);
  if (result.status == 0 && result.err.empty() && result.out == undisturbed.out) {
    ++outcome.whole;
  } else if (result.status == 1 && undisturbed.out.starts_with(result.out) &&
             (result.err == "Cannot allocate memory\n" ||
              result.err == "Cannot allocate core memory\n")) {
    ++outcome.cut;
  } else {
    ADD_FAILURE() << testing::PrintToString(settings) << ": status " << result.status << ", signal "
                  << result.signal << ", standard error \"" << result.err << "\", "
                  << (undisturbed.out.starts_with(result.out) ? "a" : "not a")
                  << " beginning of the output";
  }
}

// How many allocations the run makes undisturbed, counted into a file of the test's own: the
// cases run side by side.
long count_allocations(const std::string& dialog) {
  const TestFolder folder("bombsight_allocations");
  const std::string file = folder.file("allocations");
  ProgramLimits limits;
  limits.environment = {preload, "COUNT_ALLOCATIONS_TO=" + file};
  run_program(BOMBSIGHT_BINARY, dialog, limits);
  long count = 0;
  std::ifstream(file) >> count;
  return count;
}

struct Case {
  const char* name;
  const char* dialog;
  const char* failing;  // FAIL_ALLOCATION: one allocation fails; FAIL_ALLOCATIONS_FROM: all on

  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class EveryAllocation : public testing::TestWithParam<Case> {};

// Fails the first allocation, then the second, and so on to past the last one.
TEST_P(EveryAllocation, FailsCleanly) {
  const Case& c = GetParam();
  const ProgramResult undisturbed = run_program(BOMBSIGHT_BINARY, c.dialog);
  ASSERT_EQ(undisturbed.status, 0);
  const long allocations = count_allocations(c.dialog);
  ASSERT_GT(allocations, 0) << "the failing allocator was not preloaded";
  // The threads make the count vary a little from run to run.
  const long last = allocations + allocations / 10 + 10;
  Outcome outcome;
  for (long k = 1; k <= last; ++k) {
    run_and_check(c.dialog, undisturbed, {std::string(c.failing) + "=" + std::to_string(k)},
                  outcome);
  }
  std::printf("%s: %ld runs, %d with the whole output, %d cut short\n", c.name, last, outcome.whole,
              outcome.cut);
}

// Two bombs per step, as W2 of the speed table but smaller; and bombers with steps of their own
// on a small core, which go through the packed core and its bound. Small, as every allocation
// costs a run: mostly those of the start, and a few for each progress line.
constexpr const char* two_bombs = "\n\na=1,a<20,a=a+1\nb=200,b<8000,b=b+800\na\n\n";
constexpr const char* own_steps =
    "800\n20\na=1,a<800,a=a+200\nb=0,b<800,b=b+200\nc=2,c<800,c=c+200\n\n";

INSTANTIATE_TEST_SUITE_P(
    Searches, EveryAllocation,
    testing::Values(Case{"two_bombs_one_fails", two_bombs, "FAIL_ALLOCATION"},
                    Case{"two_bombs_all_fail_from", two_bombs, "FAIL_ALLOCATIONS_FROM"},
                    Case{"own_steps_one_fails", own_steps, "FAIL_ALLOCATION"},
                    Case{"own_steps_all_fail_from", own_steps, "FAIL_ALLOCATIONS_FROM"}),
    [](const auto& info) { return std::string(info.param.name); });

// A thread that cannot be started, the first, a later one or the last of the workers: the search
// falls back to the model on the search thread, with the same output.
TEST(ThreadFailure, FallsBackToOneThread) {
  const ProgramResult undisturbed = run_program(BOMBSIGHT_BINARY, own_steps);
  for (int k = 1; k <= 3; ++k) {
    ProgramLimits limits;
    limits.environment = {preload, "PRETEND_CPUS=4", "FAIL_THREAD=" + std::to_string(k)};
    const ProgramResult result = run_program(BOMBSIGHT_BINARY, own_steps, limits);
    EXPECT_EQ(result.out, undisturbed.out) << k;
    EXPECT_EQ(result.err, "") << k;
    EXPECT_EQ(result.status, 0) << k;
  }
}

}  // namespace
}  // namespace bombsight
