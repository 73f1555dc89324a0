// What one save of a kept search (--state) costs, piece by piece and whole, on the search of three
// loops that long searches look like: the text of the state written and read back, the point of
// the last candidate taken found again, the file replaced on the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "expr/evaluate.h"
#include "files/replace_file.h"
#include "frontend/dialog.h"
#include "search/enumerate_candidates.h"
#include "search/search_clock.h"
#include "search/search_progress.h"
#include "state/kept_search.h"
#include "state/read_state.h"
#include "state/state_file.h"
#include "state/write_state.h"

namespace bombsight {
namespace {

constexpr char dialog[] = "\n\na=3,a<8000,a=a+7\nb=0,b<8000,b=b+1600\nc=5,c<8000,c=c+7\n\n";

struct Kept {
  std::vector<std::string> answers;
  RunSetup run;
  BestTable table{};
  SearchPoint point;  // the first candidate of a batch, 63 before the last one taken

  Kept() {
    std::FILE* in = fmemopen(const_cast<char*>(dialog), std::strlen(dialog), "r");
    DialogInput input(in);
    run = run_dialog(input, nullptr);
    std::fclose(in);
    answers = input.answers();
    for (std::size_t r = 0; r < table.size(); ++r) {
      table[r].score = 600000 - static_cast<std::int32_t>(r);
      table[r].index = 1000000 + r;
      table[r].pairs[0] = {0, 3044};
      table[r].pairs[1] = {1600, 5367};
    }
    Variables variables{};
    std::uint64_t visited = 0;
    CandidateLoops(run).run(variables, [&](std::span<const Pair> pairs) {
      if (++visited < 1000000) return true;
      point.candidates = visited;
      point.variables = variables;
      std::copy(pairs.begin(), pairs.end(), point.pairs.begin());
      return false;
    });
  }
};

const Kept& kept() {
  static const Kept k;
  return k;
}

std::string state_file() {
  return (std::filesystem::temp_directory_path() / ("state_bench." + std::to_string(getpid())))
      .string();
}

SearchState saved_state() {
  SearchState state;
  state.answers = kept().answers;
  state.candidates = 1000063;
  state.milliseconds = 123456;
  state.point = SavedPoint{kept().point.variables,
                           {kept().point.pairs.begin(), kept().point.pairs.begin() + 3}};
  for (const BestEntry& entry : kept().table) {
    state.best.push_back(
        {entry.score, entry.index, {entry.pairs.begin(), entry.pairs.begin() + 3}});
  }
  return state;
}

void write_text(benchmark::State& state) {
  const SearchState saved = saved_state();
  for (auto _ : state) benchmark::DoNotOptimize(write_state(saved));
  state.counters["bytes"] = static_cast<double>(write_state(saved).size());
}
BENCHMARK(write_text);

void read_text(benchmark::State& state) {
  const std::string text = write_state(saved_state());
  for (auto _ : state) benchmark::DoNotOptimize(read_state(text));
}
BENCHMARK(read_text);

// The most a save runs the loops on: the point is kept at the first candidate of each batch.
void find_point(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(advance_point(kept().run, kept().point, 63));
}
BENCHMARK(find_point);

void replace_on_disk(benchmark::State& state) {
  const std::string text = write_state(saved_state());
  const std::string path = state_file();
  for (auto _ : state) {
    if (!write_whole_file(path, text).empty()) state.SkipWithError("cannot write the state file");
  }
  std::filesystem::remove(path);
}
BENCHMARK(replace_on_disk)->Unit(benchmark::kMillisecond);

// A whole save, as the search makes one every five seconds.
void save(benchmark::State& state) {
  const std::string path = state_file();
  SearchProgress progress;
  const SearchClock clock;
  Diagnostics diagnostics;
  KeptSearch search(path, kept().answers, kept().run, kept().table, progress, clock, diagnostics,
                    nullptr);
  progress.took(kept().point.variables, std::span(kept().point.pairs).first(3));
  for (int i = 0; i < 63; ++i) progress.took_next();
  for (auto _ : state) search.save();
  std::filesystem::remove(path);
}
BENCHMARK(save)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bombsight

BENCHMARK_MAIN();
