#include "frontend/merge_option.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "console/output.h"
#include "frontend/slices_left.h"
#include "frontend/state_option.h"
#include "search/merge_arrivals.h"
#include "search/merge_check.h"
#include "search/slice.h"
#include "state/kept_search.h"

namespace bombsight {
namespace {

// Why `file` cannot be a slice of the same search as `first`; empty if it can.
std::string difference_from(const SliceFile& file, const SliceFile& first) {
  const SavedSlice& slice = *file.state.slice;
  const SavedSlice& first_slice = *first.state.slice;
  const std::string other = file.path + " is not a slice of the search in " + first.path + ": ";
  if (const std::string answers = answers_difference(first.run, file.run); !answers.empty()) {
    return other + answers;
  }
  if (slice.slice.count != first_slice.slice.count) {
    return other + "it is cut into " + std::to_string(slice.slice.count) + " slices, not " +
           std::to_string(first_slice.slice.count);
  }
  // Complete slices have all tried every candidate of the whole search.
  const bool both_complete = file.state.complete && first.state.complete;
  if (slice.block != first_slice.block ||
      (both_complete && file.state.candidates != first.state.candidates)) {
    return other + "it was cut otherwise";
  }
  return "";
}

}  // namespace

std::string merge_refusal(std::span<const SliceFile> files) {
  for (const SliceFile& file : files) {
    if (!file.state.slice) return file.path + " holds a whole search, not a slice of one";
    if (const std::string why = dealing_difference(*file.state.slice); !why.empty()) {
      return file.path + " " + why;
    }
  }
  const SliceFile& first = files.front();
  std::map<std::uint32_t, const SliceFile*> by_number;
  for (const SliceFile& file : files) {
    if (const std::string why = difference_from(file, first); !why.empty()) return why;
    const auto [at, inserted] = by_number.emplace(file.state.slice->slice.number, &file);
    if (!inserted) {
      return at->second->path + " and " + file.path + " both hold slice " +
             slice_name(file.state.slice->slice);
    }
  }
  // Where the search stands, while any slice is still to finish or to start.
  const bool all_done =
      by_number.size() == first.state.slice->slice.count &&
      std::ranges::all_of(files, [](const SliceFile& f) { return f.state.complete; });
  return all_done ? "" : slices_left(files, whole_search_size(first.run));
}

RunOutcome merge_slices(std::span<const std::string> paths, RunSetup& run, BestTable& table,
                        SearchFacts& facts) {
  const auto refuse = [](const std::string& why) {
    return RunOutcome::with_text(RunEnd::state_refused, "bombsight: cannot merge: " + why + "\n");
  };
  std::vector<SliceFile> files;
  for (const std::string& path : paths) {
    std::string error;
    StateRowLines lines;
    std::optional<SearchState> state = read_state_file(path, error, true, &lines);
    if (!state) return refuse(error.empty() ? "cannot read " + path + ": no such file" : error);
    RunSetup slice_run = run_of(*state);
    files.push_back({path, std::move(*state), slice_run, std::move(lines)});
  }
  if (const std::string why = merge_refusal(files); !why.empty()) return refuse(why);

  run = files.front().run;
  std::int64_t milliseconds = 0;
  std::vector<SliceRows> rows;
  for (SliceFile& file : files) {
    // Saturating: the sum of times that each fit may not.
    milliseconds += std::min(file.state.milliseconds, INT64_MAX - milliseconds);
    const BestTable best = best_table_of(file.state);
    rows.push_back({file.path, arrivals_of(file.state), std::move(file.lines.arrivals),
                    std::vector<BestEntry>(best.begin(), best.begin() + file.state.best.size()),
                    std::move(file.lines.best)});
    file.state.arrivals = {};
  }
  if (const std::string why = check_merge(run, rows); !why.empty()) return refuse(why);
  facts.candidates_tried = files.front().state.candidates;
  facts.seconds = static_cast<double>(milliseconds) / 1000;
  facts.complete = true;
  facts.answers = files.front().state.answers;
  std::vector<BestEntry> arrivals;
  for (SliceRows& slice : rows) {
    arrivals.insert(arrivals.end(), slice.arrivals.begin(), slice.arrivals.end());
    slice.arrivals = {};
  }
  table = BestTable{};
  merge_arrivals(std::move(arrivals), run.generator_count, run.core_size, table, stdout);
  write_text(stdout, "The best:\n");
  print_best_table(table, run.generator_count, run.core_size, stdout);
  return {.end = RunEnd::completed};
}

}  // namespace bombsight
