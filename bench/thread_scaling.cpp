// How a search scales with its threads: W1 to W4, M1 to M3 and three long searches, each run on
// 1, 2, 4, ... threads up to the CPUs the process may use (--threads), the thread counts taking
// turns run after run so that whatever else the machine does weighs on all alike. For each count:
// the median wall time and CPU time (the program's own, from getrusage), the speed-up and the
// efficiency against one thread, the CPU time against one thread's, and whether the output is
// one thread's byte for byte. Then, for each search, whether it holds the aims: never slower
// than with fewer threads (by more than a tenth, and a millisecond), CPU time within 1.2 times
// one thread's, and, for a search of a second or more on one thread, a speed-up of 0.8 times the
// threads on all of them. A search of a few milliseconds runs more often, up to 25 times.
// The load average is printed before and after: on a shared machine the wall times are only as
// good as the machine is quiet. A last row runs as many one-thread searches at once as there are
// CPUs: the CPU time each of them takes against one alone is what a busy machine itself does to
// CPU time (shared caches, the clock of a chip whose every core runs), which the threads cannot
// do better than.
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/workloads.h"
#include "search/usable_cpus.h"
#include "tests/run_program.h"

namespace {

struct Search {
  const char* name;
  const char* dialog;
};

// The long ones: a small core with bombers of steps of their own, and bombers sharing a step on
// 8000 and on 55440 cells; some seconds each on one thread.
constexpr Search long_searches[] = {
    {"L1 own steps, small core, 16 million",
     "800\n20\na=1,a<800,a=a+8\nb=0,b<800,b=b+4\nc=1,c<800,c=c+1\n\n"},
    {"L2 a shared step, 6.4 million", "\n\na=1,a<8000,a=a+1\nb=0,b<8000,b=b+10\na\n\n"},
    {"L3 a shared step on 55440 cells", "55440\n\na=1,a<55440,a=a+3\nb=0,b<55440,b=b+1000\na\n\n"},
};

constexpr int most_runs = 25;

struct Timing {
  std::vector<double> wall, cpu;
  bool same = true;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string load_average() {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) != 3) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

// 1, 2, 4, ... and the CPUs themselves.
std::vector<int> thread_counts(int cpus) {
  std::vector<int> counts;
  for (int n = 1; n < cpus; n *= 2) counts.push_back(n);
  counts.push_back(cpus);
  return counts;
}

// Prints the search's rows; false if an output differs from one thread's.
bool measure(const std::string& program, const Search& search, const std::vector<int>& counts,
             int runs) {
  std::vector<Timing> timings(counts.size());
  std::string first_output;
  // A search of a few milliseconds is mostly the program's start, whose time wanders by a
  // millisecond: more runs, up to about a second of them.
  for (int run = 0; run < runs || (run < most_runs && run * timings[0].wall[0] < 1); ++run) {
    for (std::size_t c = 0; c < counts.size(); ++c) {
      bombsight::ProgramLimits limits;
      limits.timeout_seconds = 3600;
      limits.arguments = {"--threads", std::to_string(counts[c])};
      const double cpu_before = children_cpu_seconds();
      const auto start = std::chrono::steady_clock::now();
      const bombsight::ProgramResult result =
          bombsight::run_program(program, search.dialog, limits);
      const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
      timings[c].wall.push_back(wall.count());
      timings[c].cpu.push_back(children_cpu_seconds() - cpu_before);
      const std::string output = result.out + "\n" + result.err + std::to_string(result.status);
      if (run == 0 && c == 0) first_output = output;
      timings[c].same = timings[c].same && output == first_output;
    }
  }
  const double wall_one = median(timings[0].wall), cpu_one = median(timings[0].cpu);
  bool never_slower = true, cpu_within = true, all_same = true;
  double fastest_before = 1e300;
  for (std::size_t c = 0; c < counts.size(); ++c) {
    const double wall = median(timings[c].wall), cpu = median(timings[c].cpu);
    const double speed_up = wall_one / wall;
    const bool slower = wall > 1.1 * fastest_before && wall > fastest_before + 0.001;
    never_slower = never_slower && !slower;
    cpu_within = cpu_within && cpu <= 1.2 * cpu_one;
    fastest_before = std::min(fastest_before, wall);
    all_same = all_same && timings[c].same;
    std::printf("%-40s %7d %9.4f %9.4f %8.2fx %9.0f%% %9.2fx  %s%s\n", c == 0 ? search.name : "",
                counts[c], wall, cpu, speed_up, 100 * speed_up / counts[c], cpu / cpu_one,
                timings[c].same ? "identical" : "DIFFERENT", slower ? "  slower than fewer" : "");
  }
  // The machine's own share: `most` one-thread runs at once.
  std::vector<double> together_cpu, together_wall;
  for (int run = 0; run < runs; ++run) {
    const double cpu_before = children_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> at_once;
    for (int i = 0; i < counts.back(); ++i) {
      at_once.emplace_back([&] {
        bombsight::ProgramLimits limits;
        limits.timeout_seconds = 3600;
        limits.arguments = {"--threads", "1"};
        bombsight::run_program(program, search.dialog, limits);
      });
    }
    for (std::thread& t : at_once) t.join();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    together_wall.push_back(wall.count());
    together_cpu.push_back((children_cpu_seconds() - cpu_before) / counts.back());
  }
  std::printf("%-40s %3d x 1 %9.4f %9.4f %9s %10s %9.2fx  (one-thread runs at once)\n", "",
              counts.back(), median(together_wall), median(together_cpu), "", "",
              median(together_cpu) / cpu_one);
  const int most = counts.back();
  const double speed_up = wall_one / median(timings.back().wall);
  std::printf("%-40s never slower: %s; CPU within 1.2x: %s", "", never_slower ? "yes" : "no",
              cpu_within ? "yes" : "no");
  if (wall_one >= 1) {
    std::printf("; %.2fx on %d threads against the aim of %.1fx: %s", speed_up, most, 0.8 * most,
                speed_up >= 0.8 * most ? "yes" : "no");
  }
  std::printf("\n");
  std::fflush(stdout);
  return all_same;
}

bool asked_for(const char* name, int argc, char** argv) {
  bool wanted = argc == 0;
  for (int i = 0; i < argc; ++i) {
    wanted = wanted || std::strncmp(name, argv[i], std::strlen(argv[i])) == 0;
  }
  return wanted;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BOMBSIGHT [--runs N] [--every] [SEARCH...]\n", argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  int runs = 3;
  bool every = false;
  std::vector<char*> names;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--every") == 0) {
      every = true;
    } else {
      names.push_back(argv[i]);
    }
  }
  const int cpus = bombsight::usable_cpus();
  std::vector<int> counts = thread_counts(cpus);
  if (every) {
    counts.clear();
    for (int n = 1; n <= cpus; ++n) counts.push_back(n);
  }
  std::printf("Threads against one, %d usable CPUs, the median of %d runs; load average %s\n", cpus,
              runs, load_average().c_str());
  std::printf("%-40s %7s %9s %9s %9s %10s %10s  %s\n", "search", "threads", "wall s", "CPU s",
              "speed-up", "efficiency", "CPU/one", "output");
  std::vector<Search> searches;
  for (const bombsight::Workload& w : bombsight::workloads) {
    if (w.name[0] == 'W' || (w.name[0] == 'M' && w.name[1] <= '3')) {
      searches.push_back({w.name, w.dialog});
    }
  }
  searches.insert(searches.end(), std::begin(long_searches), std::end(long_searches));
  bool all_same = true;
  for (const Search& search : searches) {
    if (asked_for(search.name, static_cast<int>(names.size()), names.data())) {
      all_same = measure(program, search, counts, runs) && all_same;
    }
  }
  std::printf("load average at the end: %s\n", load_average().c_str());
  return all_same ? 0 : 1;
}
