// How fast the status line's count runs through a search's loops without scoring: the
// workloads' loops, and those of a search with steps of their own over the standard core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "bench/workloads.h"
#include "frontend/dialog.h"
#include "search/count_candidates.h"
#include "search/enumerate_candidates.h"

namespace bombsight {
namespace {

constexpr Workload own_steps = {"6.5 million candidates, steps of their own",
                                "\n\na=3,a<8000,a=a+7\nb=0,b<8000,b=b+1600\nc=5,c<8000,c=c+7\n\n"};

RunSetup setup_of(const Workload& w) {
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  const RunSetup run = setup_of(w, nowhere);
  std::fclose(nowhere);
  return run;
}

void count(benchmark::State& state, const Workload& w) {
  const RunSetup run = setup_of(w);
  const CandidateLoops loops(run);
  std::uint64_t counted = 0;
  for (auto _ : state) {
    counted = *count_candidates(loops, {}, [](std::uint64_t) { return true; });
    benchmark::DoNotOptimize(counted);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * counted));
  state.counters["candidates"] = static_cast<double>(counted);
  state.counters["ns_per_candidate"] =
      benchmark::Counter(static_cast<double>(state.iterations() * counted),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

int register_all() {
  for (const Workload& w : workloads) benchmark::RegisterBenchmark(w.name, count, w);
  benchmark::RegisterBenchmark(own_steps.name, count, own_steps);
  return 0;
}
const int registered = register_all();

}  // namespace
}  // namespace bombsight

BENCHMARK_MAIN();
