// What cutting a search into slices costs: each players' search whole and in four slices (--slice
// K/4 --state), each on one thread, as CPU time, the least of a few runs; the spread between the
// slices; what the loops alone cost every slice (a slice that scores a single block); and whether
// the merge of the slices prints what the whole search prints.
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/workloads.h"
#include "tests/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int runs = 3;
constexpr int slices = 4;

double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The least CPU time of `runs` runs with `arguments`, a state file among them removed before each
// run; the output of the last run.
double least_cpu(const std::string& program, const std::string& dialog,
                 const std::vector<std::string>& arguments, const std::string& state,
                 std::string& out) {
  double least = 1e300;
  for (int i = 0; i < runs; ++i) {
    if (!state.empty()) fs::remove(state);
    bombsight::ProgramLimits limits;
    limits.timeout_seconds = 600;
    limits.arguments = arguments;
    const double before = children_cpu_seconds();
    out = bombsight::run_program(program, dialog, limits).out;
    least = std::min(least, children_cpu_seconds() - before);
  }
  return least;
}

std::string after_dialog(const std::string& out) {
  const std::string hit_break = "Hit ^C to see the best so far\n";
  const std::size_t start = out.find(hit_break);
  return start == std::string::npos ? "" : out.substr(start + hit_break.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BOMBSIGHT [WORKLOAD...]\n", argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  std::string folder = (fs::temp_directory_path() / "slice_cost.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 1;
  std::printf("CPU seconds on one thread, the least of %d runs; %d slices\n", runs, slices);
  std::printf("%-38s %7s %29s %9s %6s %11s %10s  %s\n", "workload", "whole", "slices", "sum/whole",
              "spread", "start+loops", "of a slice", "merge");
  bool all_same = true;
  for (const bombsight::Workload& w : bombsight::workloads) {
    if (!bombsight::asked_for(w, argc - 1, argv + 1)) continue;
    std::string whole_out;
    const double whole = least_cpu(program, w.dialog, {"--threads", "1"}, "", whole_out);
    std::vector<double> cpu;
    std::vector<std::string> arguments = {"--merge"};
    std::string out;
    for (int k = 1; k <= slices; ++k) {
      const std::string state = folder + "/slice" + std::to_string(k) + ".state";
      cpu.push_back(least_cpu(program, w.dialog,
                              {"--threads", "1", "--slice",
                               std::to_string(k) + "/" + std::to_string(slices), "--state", state},
                              state, out));
      arguments.push_back(state);
    }
    // The first block falls to one slice of billions: what is left is the loops.
    const double loops =
        least_cpu(program, w.dialog, {"--threads", "1", "--slice", "1/4000000000"}, "", out);
    bombsight::ProgramLimits limits;
    limits.arguments = arguments;
    const bool same = bombsight::run_program(program, "", limits).out == after_dialog(whole_out);
    all_same = all_same && same;
    double sum = 0;
    std::string each;
    for (const double c : cpu) {
      sum += c;
      char field[16];
      std::snprintf(field, sizeof field, " %6.3f", c);
      each += field;
    }
    const auto [least, most] = std::minmax_element(cpu.begin(), cpu.end());
    std::printf("%-38s %7.3f %29s %9.2f %6.2f %11.3f %9.1f%%  %s\n", w.name, whole, each.c_str(),
                sum / whole, *most / std::max(*least, 1e-3), loops,
                100 * loops / std::max(*least, 1e-3), same ? "identical" : "DIFFERENT");
  }
  fs::remove_all(folder);
  return all_same ? 0 : 1;
}
