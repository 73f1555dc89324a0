#pragma once

#include <cstdio>
#include <memory>

#include "console/output.h"
#include "search/best_table.h"
#include "search/generator.h"
#include "search/search_progress.h"
#include "search/slice_of_search.h"

namespace bombsight {

// Scores every candidate of the run on all cores and offers each to `table`, whose progress lines
// go to `out`, strictly in the order the loops produce them; a pending break is taken between
// candidates. `threads` score in all, the calling thread among them; 0 stands for one per CPU
// that the process may run on. The search starts where `progress` says, and keeps it up to date.
// With `share`, only its slice's candidates are scored, as Search says.
class ParallelSearch {
 public:
  // Starts the workers and makes the scorers' shared tables; throws std::bad_alloc or
  // std::system_error when there is no memory or no thread for them, before any candidate.
  ParallelSearch(const RunSetup& run, BestTable& table, ConsoleOut out, int threads,
                 SearchProgress& progress, SliceOfSearch* share = nullptr);
  // Stops the workers, whichever way the search ended.
  ~ParallelSearch();

  // Returns what enumerate_candidates() does, once every candidate before a failed text has been
  // offered. Once under way it throws what the search thread or a worker ran into, the workers
  // stopped, and what is on `out` then is what the whole search would have written up to there.
  const ExpressionText* run();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bombsight
