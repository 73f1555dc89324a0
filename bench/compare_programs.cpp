// Runs whole searches through bombsight and bombsight-model side by side, as a player would pipe
// them in, and prints each one's time, the ratio, and whether the outputs agree byte for byte.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/workloads.h"
#include "tests/run_program.h"

namespace {

struct Timed {
  bombsight::ProgramResult result;
  double seconds;
};

// The fastest of `runs` runs: the one least disturbed by whatever else the machine does.
Timed best_of(const std::string& program, const std::string& input, int runs) {
  Timed best{{}, 1e300};
  bombsight::ProgramLimits limits;
  limits.timeout_seconds = 600;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    bombsight::ProgramResult result = bombsight::run_program(program, input, limits);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (took.count() < best.seconds) best = {std::move(result), took.count()};
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s BOMBSIGHT BOMBSIGHT-MODEL\n", argv[0]);
    return 2;
  }
  std::printf("%-38s %10s %10s %7s  %s\n", "workload", "model s", "bombsight s", "ratio", "output");
  bool all_same = true;
  for (const bombsight::Workload& w : bombsight::workloads) {
    const Timed model = best_of(argv[2], w.dialog, 2);
    const Timed fast = best_of(argv[1], w.dialog, 5);
    const bool same = model.result.out == fast.result.out && model.result.err == fast.result.err &&
                      model.result.status == fast.result.status;
    all_same = all_same && same;
    std::printf("%-38s %10.3f %10.3f %6.1fx  %s\n", w.name, model.seconds, fast.seconds,
                model.seconds / fast.seconds, same ? "identical" : "DIFFERENT");
  }
  return all_same ? 0 : 1;
}
