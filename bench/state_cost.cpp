// Times the players' searches with and without a state file (--state), alternating the two so
// that whatever else the machine does weighs on both alike, and prints the best wall-clock time
// and the least CPU time of each.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/workloads.h"
#include "tests/run_program.h"

namespace {

struct Cost {
  double seconds = 1e300;
  double cpu_seconds = 1e300;
};

double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the program once and keeps the better of its times in `cost`.
std::string run_once(const std::string& program, const std::string& input,
                     const bombsight::ProgramLimits& limits, Cost& cost) {
  const double cpu = children_cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  bombsight::ProgramResult result = bombsight::run_program(program, input, limits);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  cost.seconds = std::min(cost.seconds, took.count());
  cost.cpu_seconds = std::min(cost.cpu_seconds, children_cpu_seconds() - cpu);
  return result.out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BOMBSIGHT\n", argv[0]);
    return 2;
  }
  const std::string state = (std::filesystem::temp_directory_path() / "state_cost.state").string();
  std::printf("%-38s %9s %9s %7s %9s %9s %7s  %s\n", "workload", "plain s", "--state s", "ratio",
              "plain cpu", "--state", "ratio", "output");
  bool all_same = true;
  for (const bombsight::Workload& w : bombsight::workloads) {
    Cost plain, kept;
    std::string plain_out, kept_out;
    bombsight::ProgramLimits limits;
    limits.timeout_seconds = 600;
    bombsight::ProgramLimits keeping = limits;
    keeping.arguments = {"--state", state};
    for (int run = 0; run < 7; ++run) {
      plain_out = run_once(argv[1], w.dialog, limits, plain);
      std::filesystem::remove(state);
      kept_out = run_once(argv[1], w.dialog, keeping, kept);
    }
    std::filesystem::remove(state);
    const bool same = plain_out == kept_out;
    all_same = all_same && same;
    std::printf("%-38s %9.3f %9.3f %6.2fx %9.3f %9.3f %6.2fx  %s\n", w.name, plain.seconds,
                kept.seconds, kept.seconds / plain.seconds, plain.cpu_seconds, kept.cpu_seconds,
                kept.cpu_seconds / plain.cpu_seconds, same ? "identical" : "DIFFERENT");
    std::fflush(stdout);
  }
  return all_same ? 0 : 1;
}
