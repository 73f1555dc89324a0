#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "search/best_table.h"
#include "search/generator.h"
#include "state/search_state.h"

// The merge of a search's slices from their states: `bombsight --merge` merges the files that
// slices run apart wrote, the page the states its workers report, both through these.
namespace bombsight {

// The lines of a state's text that hold its rows, as read_state() gives them.
struct StateRowLines {
  std::vector<std::uint64_t> best;
  std::vector<std::uint64_t> arrivals;
  std::uint64_t candidates = 0;
};

// One slice's state, read from its file (named by `path`) or from a worker of the page.
struct SliceFile {
  std::string path;
  SearchState state;
  RunSetup run;  // what its answers give
  StateRowLines lines;
};

// Why the states cannot be slices of one search, each once, as the line on standard error says it
// (without "bombsight: cannot merge: "); empty if they can. Slices still under way or missing
// are not refused here.
std::string slices_refusal(std::span<const SliceFile> files);

// Merges the states of slices of the search of `run`, which slices_refusal() accepted: first checks
// their rows (check_merge()) unless `check_rows` is false; then writes the whole search's progress
// lines to `progress` and leaves its ranking in `table`. Returns why the rows cannot be merged,
// having written nothing, or an empty string. Takes the arrivals out of the states.
std::string merge_states(std::span<SliceFile> files, const RunSetup& run, bool check_rows,
                         BestTable& table, std::FILE* progress);

}  // namespace bombsight
