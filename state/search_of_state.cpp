/*
 * Translates between the tables a search works on and the state that is saved. On the way out,
 * state_of_search() gathers the answers, standing, point and ranking, and the helpers cut each
 * array of pairs down to the generators in use. On the way back, check_state_for_run() has to pass
 * first: best_table_of(), arrivals_of() and point_of() copy pairs and narrow scores without
 * checking them again.
 */
#include "state/search_of_state.h"

#include <algorithm>
#include <span>
#include <utility>

namespace bombsight {
namespace {

// The count must lie between 0 and the length of `pairs`, as nothing here checks it. With a count
// of 3, the first three pairs are copied and the unused rest is dropped.
std::vector<Pair> pairs_in_use(std::span<const Pair> pairs, int generator_count) {
  return {pairs.begin(), pairs.begin() + generator_count};
}

}  // namespace

SavedRow saved_row_of(const BestEntry& entry, int generator_count) {
  return {entry.score, entry.index, pairs_in_use(entry.pairs, generator_count)};
}

SavedPoint saved_point_of(const SearchPoint& point, int generator_count) {
  return {point.variables, pairs_in_use(point.pairs, generator_count)};
}

std::vector<SavedRow> saved_best_of(const BestTable& table, int generator_count) {
  std::vector<SavedRow> best;
  for (const BestEntry& entry : table) {
    // A row with no positive score holds no candidate. It has to stay out of the state, because
    // misplaced() refuses a best with a score of 0 or less.
    if (entry.score > 0) best.push_back(saved_row_of(entry, generator_count));
  }
  return best;
}

std::vector<SavedRow> saved_rows_of(std::span<const BestEntry> entries, int generator_count) {
  std::vector<SavedRow> rows;
  rows.reserve(entries.size());
  for (const BestEntry& entry : entries) rows.push_back(saved_row_of(entry, generator_count));
  return rows;
}

SearchState state_of_search(std::vector<std::string> answers, const RunSetup& run,
                            const BestTable& table, const SearchProgress& progress,
                            const SearchStanding& standing, const SliceOfSearch* share) {
  SearchState state;
  state.answers = std::move(answers);
  state.complete = standing.complete;
  state.candidates = standing.candidates;
  state.milliseconds = std::max<std::int64_t>(standing.milliseconds, 0);
  if (!standing.complete) {
    if (const std::optional<SearchPoint> point = progress.point(run)) {
      state.point = saved_point_of(*point, run.generator_count);
    }
  }
  state.best = saved_best_of(table, run.generator_count);
  // The block size goes with the slice because it decides which candidates the slice was dealt;
  // misarrived() compares it before judging an arrival's index.
  if (share != nullptr) state.slice = SavedSlice{share->slice, slice_block};
  return state;
}

std::string check_state_for_run(const SearchState& state, const RunSetup& run) {
  const auto generators = static_cast<std::size_t>(run.generator_count);
  if (state.point && state.point->pairs.size() != generators) {
    return "is corrupted (its point has " + std::to_string(state.point->pairs.size()) +
           " generators, its answers " + std::to_string(generators) + ")";
  }
  const auto check_rows = [&](const std::vector<SavedRow>& rows, const char* name) {
    for (const SavedRow& row : rows) {
      if (row.pairs.size() != generators) {
        return "is corrupted (its " + std::string(name) + " have " +
               std::to_string(row.pairs.size()) + " generators, its answers " +
               std::to_string(generators) + ")";
      }
      // Saved scores have 64 bits, so one that the table's own score type cannot hold is refused
      // here, before entry_of() casts it. Were that type a signed 32-bit one, 2147483648 would be
      // the first score refused.
      if (!std::in_range<decltype(BestEntry::score)>(row.score)) {
        return std::string("holds scores too high for this bombsight");
      }
    }
    // The lambda's return type is deduced, so this must be a std::string like the other returns; a
    // bare "" would not compile.
    return std::string();
  };
  if (std::string why = check_rows(state.best, "best"); !why.empty()) return why;
  if (std::string why = check_rows(state.arrivals, "arrivals"); !why.empty()) return why;
  return "";
}

namespace {

// The row must not have more pairs than the entry's array has room for, since the copy is bounded
// by the row alone.
BestEntry entry_of(const SavedRow& row) {
  BestEntry entry;
  entry.score = static_cast<decltype(BestEntry::score)>(row.score);
  entry.index = row.index;
  std::copy(row.pairs.begin(), row.pairs.end(), entry.pairs.begin());
  return entry;
}

}  // namespace

BestTable best_table_of(const SearchState& state) {
  BestTable table{};
  // Stops at the shorter of the two: saved rows beyond the table are dropped, and slots beyond the
  // saved rows keep the zeroed entries of `table{}`.
  for (std::size_t r = 0; r < state.best.size() && r < table.size(); ++r) {
    table[r] = entry_of(state.best[r]);
  }
  return table;
}

std::vector<BestEntry> arrivals_of(const SearchState& state) {
  std::vector<BestEntry> arrivals;
  arrivals.reserve(state.arrivals.size());
  for (const SavedRow& row : state.arrivals) arrivals.push_back(entry_of(row));
  return arrivals;
}

std::optional<SearchPoint> point_of(const SearchState& state) {
  if (!state.point) return std::nullopt;
  SearchPoint point;
  point.candidates = state.candidates;
  point.variables = state.point->variables;
  std::copy(state.point->pairs.begin(), state.point->pairs.end(), point.pairs.begin());
  return point;
}

}  // namespace bombsight
