// Times the players' searches with and without a state file (--state), alternating the two so
// that whatever else the machine does weighs on both alike, and prints each one's best time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/workloads.h"
#include "tests/run_program.h"

namespace {

double seconds_of(const std::string& program, const std::string& input,
                  const bombsight::ProgramLimits& limits, std::string& out) {
  const auto start = std::chrono::steady_clock::now();
  bombsight::ProgramResult result = bombsight::run_program(program, input, limits);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  out = std::move(result.out);
  return took.count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BOMBSIGHT\n", argv[0]);
    return 2;
  }
  const std::string state = (std::filesystem::temp_directory_path() / "state_cost.state").string();
  std::printf("%-38s %10s %10s %7s  %s\n", "workload", "plain s", "--state s", "ratio", "output");
  bool all_same = true;
  for (const bombsight::Workload& w : bombsight::workloads) {
    double plain = 1e300, kept = 1e300;
    std::string plain_out, kept_out;
    bombsight::ProgramLimits limits;
    limits.timeout_seconds = 600;
    bombsight::ProgramLimits keeping = limits;
    keeping.arguments = {"--state", state};
    for (int run = 0; run < 5; ++run) {
      plain = std::min(plain, seconds_of(argv[1], w.dialog, limits, plain_out));
      std::filesystem::remove(state);
      kept = std::min(kept, seconds_of(argv[1], w.dialog, keeping, kept_out));
    }
    std::filesystem::remove(state);
    const bool same = plain_out == kept_out;
    all_same = all_same && same;
    std::printf("%-38s %10.3f %10.3f %6.2fx  %s\n", w.name, plain, kept, kept / plain,
                same ? "identical" : "DIFFERENT");
  }
  return all_same ? 0 : 1;
}
