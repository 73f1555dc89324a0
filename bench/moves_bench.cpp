// How much of each candidate's simulation the fast scorers go through: the workloads' searches
// run on one thread, each candidate scored against the results table of its moment, and the
// moves gone through are set against the moves of a full simulation.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/workloads.h"
#include "expr/evaluate.h"
#include "score/fast_scorer.h"
#include "score/pair_recurrence.h"
#include "search/best_table.h"
#include "search/enumerate_candidates.h"

int main(int argc, char** argv) {
  using namespace bombsight;
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  std::printf("%-38s %10s %12s %12s %8s %10s %9s\n", "workload", "candidates", "full moves",
              "moves gone", "share", "in worlds", "seconds");
  for (const Workload& w : workloads) {
    if (!asked_for(w, argc, argv)) continue;
    const RunSetup run = setup_of(w, nowhere);
    BestTable table{};
    ScoringTables tables(run.core_size, run.target_size);
    // As the search does: the first candidates tell the pair worlds how often they are asked for.
    PairRecurrence recurrence(run.core_size, run.generator_count);
    Variables vars{};
    CandidateLoops(run).run(vars,
                            [&](std::span<const Pair> pairs) { return recurrence.add(pairs); });
    tables.foresee_pairs(recurrence);
    FastScorer scorer(tables);
    ScoreLimit limit;
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t index = 0;
    enumerate_candidates(run, [&](std::span<const Pair> pairs) {
      limit.threshold = table.back().score;
      if (const std::optional<Score> score = scorer.score(pairs, limit)) {
        record_candidate(table, pairs, *score, index, run.core_size, nowhere);
      }
      ++index;
      return true;
    });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const FastScorer::Stats& s = scorer.stats();
    const double n = static_cast<double>(s.candidates);
    std::printf("%-38s %10lld %12.1f %12.1f %7.1f%% %10.1f %9.3f\n", w.name,
                static_cast<long long>(s.candidates), static_cast<double>(s.full_moves) / n,
                static_cast<double>(s.moves) / n,
                100.0 * static_cast<double>(s.moves) / static_cast<double>(s.full_moves),
                static_cast<double>(s.world_moves) / n, took.count());
  }
  std::fclose(nowhere);
}
