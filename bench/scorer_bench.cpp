// Scoring one candidate: the cell-by-cell model against the fast scorer, with and without a bar
// to beat, on candidates like those of the players' usual searches.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "expr/evaluate.h"
#include "score/fast_scorer.h"
#include "score/score_candidate.h"

namespace bombsight {
namespace {

struct Case {
  std::int32_t core_size;
  std::int32_t target_size;
  std::vector<Pair> pairs;
};

// Indexed by the benchmark's argument.
const Case cases[] = {
    {8000, 100, {{0, 3044}}},              // the best single step of the standard core
    {8000, 100, {{0, 1}}},                 // the worst
    {8000, 100, {{0, 134}, {1400, 134}}},  // two bombs per step
    {8000, 100, {{0, 3044}, {100, 7}}},    // two different steps
    {55440, 100, {{0, 1191}}},             // a large core
    {800, 10, {{0, 12}, {650, 12}}},       // a small core
    {4000000, 3000000, {{0, 1}, {0, 3}}},  // a huge target: long runs on either side
};

void model(benchmark::State& state) {
  const Case& c = cases[state.range(0)];
  std::vector<std::uint8_t> core(static_cast<std::size_t>(c.core_size));
  for (auto _ : state) {
    benchmark::DoNotOptimize(score_candidate(c.core_size, c.target_size, c.pairs, core));
  }
}

// `bar` in per mille of the candidate's own score: 0 never cuts, 1000 may cut at any moment.
void fast(benchmark::State& state) {
  const Case& c = cases[state.range(0)];
  ScoringTables tables(c.core_size, c.target_size);
  FastScorer scorer(tables);
  ScoreLimit limit;
  if (state.range(1) > 0) {
    std::vector<std::uint8_t> core(static_cast<std::size_t>(c.core_size));
    const Score score = score_candidate(c.core_size, c.target_size, c.pairs, core);
    limit.threshold = score * state.range(1) / 1000;
  }
  for (auto _ : state) benchmark::DoNotOptimize(scorer.score(c.pairs, limit));
}

void evaluate_step(benchmark::State& state) {
  std::int32_t value = 0;
  Variables variables{};
  for (auto _ : state) {
    variables[1] = 1;
    benchmark::DoNotOptimize(evaluate("b=b+1", value, variables));
  }
}

constexpr int last_case = static_cast<int>(std::size(cases)) - 1;
BENCHMARK(model)->DenseRange(0, last_case);
BENCHMARK(fast)->ArgsProduct({benchmark::CreateDenseRange(0, last_case, 1), {0, 1000, 2000}});
BENCHMARK(evaluate_step);

}  // namespace
}  // namespace bombsight

BENCHMARK_MAIN();
