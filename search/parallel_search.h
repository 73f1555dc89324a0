#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "console/output.h"
#include "search/best_table.h"
#include "search/generator.h"
#include "search/search_progress.h"
#include "search/slice_of_search.h"

namespace bombsight {

// How a search shares out its work: the tests make it share tiny chunks from the first candidate.
struct SharingPlan {
  // A search that ends sooner runs on the calling thread alone: starting a thread takes a tenth of
  // a millisecond or more. Then the calling thread starts the others at once, as many as the
  // search has left for: one for each `work_per_thread` of one thread's time that the candidates
  // still to come would take at the pace so far.
  std::chrono::steady_clock::duration share_after = std::chrono::milliseconds(1);
  std::chrono::steady_clock::duration work_per_thread = std::chrono::milliseconds(2);
  std::chrono::steady_clock::duration longest_count = std::chrono::microseconds(200);
  // A thread's first chunk has this many candidates to score; from one chunk to the next the
  // number follows the time measured, so that a chunk takes about a millisecond, growing at most
  // twofold, between the least and the most. A chunk's candidates wait in a buffer of the
  // thread's own, and what it leaves for the replay, however many of them entered its ranking,
  // stays below half a megabyte.
  std::size_t first_chunk = 64;
  std::size_t least_chunk = 16;
  std::size_t most_chunk = 4096;
};

// Scores every candidate of the run on all cores and offers each one that can enter to `table`,
// whose progress lines go to `out`, strictly in the order the loops produce them; a pending break
// is taken between chunks of candidates. `threads` score in all, the calling thread among them;
// 0 stands for one per CPU that the process may run on. A search that ends within a millisecond
// or so uses the calling thread alone. The search starts where `progress` says, and keeps it up
// to date. With `share`, only its slice's candidates are scored, as Search says.
class ParallelSearch {
 public:
  // Makes the scorers' shared tables and the calling thread's scorer; throws std::bad_alloc when
  // there is no memory for them, before any candidate.
  ParallelSearch(const RunSetup& run, BestTable& table, ConsoleOut out, int threads,
                 SearchProgress& progress, SliceOfSearch* share = nullptr,
                 const SharingPlan& plan = {});
  // Stops the other threads, whichever way the search ended.
  ~ParallelSearch();

  // Returns what enumerate_candidates() does, once every candidate before a failed text has been
  // offered. Once under way it throws what the search thread or another one ran into, the others
  // stopped, and what is on `out` then is what the whole search would have written up to there.
  const ExpressionText* run();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bombsight
