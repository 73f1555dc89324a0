/*
 * Decides whether states are slices of one search and merges them into its ranking.
 * slices_refusal() comes first and holds each state against the first file's; merge_states() then
 * gathers the rows, has them checked if asked, and passes all arrivals as one list to
 * merge_arrivals(), which works on the table.
 */
#include "frontend/merge_core.h"

#include <cstdint>
#include <map>

#include "frontend/state_run.h"
#include "search/merge_arrivals.h"
#include "search/merge_check.h"
#include "search/slice.h"
#include "state/search_of_state.h"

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
  // A slice under way may stand at 400 candidates where a complete one has 900, so counts matter
  // only between complete slices.
  if (slice.block != first_slice.block ||
      (both_complete && file.state.candidates != first.state.candidates)) {
    return other + "it was cut otherwise";
  }
  return "";
}

}  // namespace

std::string slices_refusal(std::span<const SliceFile> files) {
  // This pass has to finish before the next one, because difference_from() dereferences the slices
  // of both files unchecked.
  for (const SliceFile& file : files) {
    if (!file.state.slice) return file.path + " holds a whole search, not a slice of one";
    if (const std::string why = dealing_difference(*file.state.slice); !why.empty()) {
      return file.path + " " + why;
    }
  }
  if (files.empty()) return "";
  const SliceFile& first = files.front();
  std::map<std::uint32_t, const SliceFile*> by_number;
  for (const SliceFile& file : files) {
    if (const std::string why = difference_from(file, first); !why.empty()) return why;
    // emplace() leaves an earlier entry in place and returns it: if files a, b and c hold slices
    // 1, 2 and 1, the message names a and c.
    const auto [at, inserted] = by_number.emplace(file.state.slice->slice.number, &file);
    if (!inserted) {
      return at->second->path + " and " + file.path + " both hold slice " +
             slice_name(file.state.slice->slice);
    }
  }
  return "";
}

std::string merge_states(std::span<SliceFile> files, const RunSetup& run, bool check_rows,
                         BestTable& table, std::FILE* progress) {
  std::vector<SliceRows> rows;
  for (SliceFile& file : files) {
    const BestTable best = best_table_of(file.state);
    rows.push_back({file.path, file.state.complete, file.state.candidates, file.lines.candidates,
                    arrivals_of(file.state), std::move(file.lines.arrivals),
                    std::vector<BestEntry>(best.begin(), best.begin() + file.state.best.size()),
                    std::move(file.lines.best)});
    file.state.arrivals = {};
  }
  if (check_rows) {
    // Checked before `table` or `progress` is touched, so a refusal leaves both as they were.
    if (std::string why = check_merge(run, rows); !why.empty()) return why;
  }
  std::vector<BestEntry> arrivals;
  for (SliceRows& slice : rows) {
    arrivals.insert(arrivals.end(), slice.arrivals.begin(), slice.arrivals.end());
    slice.arrivals = {};
  }
  // Starts from a fresh table, so nothing the caller left there mixes into the ranking.
  table = BestTable{};
  merge_arrivals(std::move(arrivals), run.generator_count, run.core_size, table, progress);
  return "";
}

}  // namespace bombsight
