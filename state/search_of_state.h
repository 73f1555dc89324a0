#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "search/best_table.h"
#include "search/generator.h"
#include "search/search_point.h"
#include "search/search_progress.h"
#include "search/slice_of_search.h"
#include "state/search_state.h"

// A search and its state, each made from the other: the state keeps the generators in use alone,
// and its scores 64 bits wide.
namespace bombsight {

SavedRow saved_row_of(const BestEntry& entry, int generator_count);
SavedPoint saved_point_of(const SearchPoint& point, int generator_count);
// The rows of a ranking that hold a candidate, best first.
std::vector<SavedRow> saved_best_of(const BestTable& table, int generator_count);
std::vector<SavedRow> saved_rows_of(std::span<const BestEntry> entries, int generator_count);

// How a search stands beside its ranking and its point, over all its runs.
struct SearchStanding {
  bool complete = false;
  std::uint64_t candidates = 0;   // tried
  std::int64_t milliseconds = 0;  // spent searching
};

// The state of the search of `run` as it stands, as a kept search saves it and a worker of the
// page reports it: asked with `answers`, its ranking `table`, and, unless it is complete, where
// `progress` says it goes on; for a slice, `share` says which. Its arrivals are left to the
// caller (saved_rows_of()), as a kept slice's saves hold only those since the save before.
SearchState state_of_search(std::vector<std::string> answers, const RunSetup& run,
                            const BestTable& table, const SearchProgress& progress,
                            const SearchStanding& standing, const SliceOfSearch* share = nullptr);

// Why `state` cannot be the saved state of `run`, which its answers gave (what follows the file's
// name: "is corrupted (...)"); empty if it can.
std::string check_state_for_run(const SearchState& state, const RunSetup& run);

// The ranking a state holds, as the search keeps it.
BestTable best_table_of(const SearchState& state);

// A slice's arrivals as its state holds them.
std::vector<BestEntry> arrivals_of(const SearchState& state);

// Where a running state's search goes on from; nothing for one that has not started.
std::optional<SearchPoint> point_of(const SearchState& state);

}  // namespace bombsight
