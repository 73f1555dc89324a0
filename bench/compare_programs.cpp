// Runs whole searches through bombsight and bombsight-model side by side, as a player would pipe
// them in, and prints each one's time, the ratio, and whether the outputs agree byte for byte.
// The programs take turns, run after run, so that whatever else the machine does weighs on both
// alike, and each time is the median of its runs. bombsight runs on its default threads, and then
// with --threads 1. Given an earlier bombsight too (BASELINE, say the one a change starts from),
// it takes its turns as well, both ways, and its times stand beside bombsight's as the share of
// them that bombsight takes. Names after the runs pick workloads, as in moves_bench.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/workloads.h"
#include "tests/run_program.h"

namespace {

struct Timed {
  bombsight::ProgramResult result;
  std::vector<double> seconds;

  double median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};

void run_once(Timed& timed, const std::string& program, const std::vector<std::string>& arguments,
              const std::string& input) {
  bombsight::ProgramLimits limits;
  limits.timeout_seconds = 600;
  limits.arguments = arguments;
  const auto start = std::chrono::steady_clock::now();
  timed.result = bombsight::run_program(program, input, limits);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  timed.seconds.push_back(took.count());
}

bool same(const bombsight::ProgramResult& a, const bombsight::ProgramResult& b) {
  return a.out == b.out && a.err == b.err && a.status == b.status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s BOMBSIGHT BOMBSIGHT-MODEL [RUNS [BASELINE|- [WORKLOAD...]]]\n",
                 argv[0]);
    return 2;
  }
  const int runs = argc >= 4 ? std::max(1, std::atoi(argv[3])) : 5;
  const std::string baseline = argc >= 5 && std::string(argv[4]) != "-" ? argv[4] : "";
  // The workloads asked for: names start with one of the arguments after the baseline.
  const int skipped = std::min(argc, 5) - 1;
  char** names = argv + skipped;
  const int name_count = argc - skipped;
  std::printf("%-50s %9s %12s %7s %12s %7s", "workload", "model s", "bombsight s", "ratio",
              "--threads 1", "ratio");
  if (!baseline.empty())
    std::printf(" %10s %6s %12s %6s", "baseline s", "share", "--threads 1", "share");
  std::printf("  %s\n", "output");
  bool all_same = true;
  for (const bombsight::Workload& w : bombsight::workloads) {
    if (!bombsight::asked_for(w, name_count, names)) continue;
    Timed model, fast, one, base, base_one;
    for (int i = 0; i < runs; ++i) {
      run_once(model, argv[2], {}, w.dialog);
      run_once(fast, argv[1], {}, w.dialog);
      run_once(one, argv[1], {"--threads", "1"}, w.dialog);
      if (!baseline.empty()) {
        run_once(base, baseline, {}, w.dialog);
        run_once(base_one, baseline, {"--threads", "1"}, w.dialog);
      }
    }
    bool agree = same(model.result, fast.result) && same(model.result, one.result);
    if (!baseline.empty()) {
      agree = agree && same(model.result, base.result) && same(model.result, base_one.result);
    }
    all_same = all_same && agree;
    std::printf("%-50s %9.3f %12.3f %6.1fx %12.3f %6.1fx", w.name, model.median(), fast.median(),
                model.median() / fast.median(), one.median(), model.median() / one.median());
    if (!baseline.empty()) {
      std::printf(" %10.3f %6.2f %12.3f %6.2f", base.median(), fast.median() / base.median(),
                  base_one.median(), one.median() / base_one.median());
    }
    std::printf("  %s\n", agree ? "identical" : "DIFFERENT");
    std::fflush(stdout);
  }
  return all_same ? 0 : 1;
}
