#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "console/output.h"
#include "search/best_table.h"
#include "search/generator.h"
#include "search/parallel_search.h"
#include "search/search_progress.h"
#include "search/slice_of_search.h"

namespace bombsight {

// The whole search of a run: every candidate is scored and offered to `table`, whose progress
// lines go to `out` (making way for its status line), in the order the loops produce them. A
// pending break is taken before each candidate. It is set up first, before anything of it is said,
// and then run.
class Search {
 public:
  enum class Scorers {
    // Every scorer on `threads` threads in all, this one among them (0: one per CPU that the
    // process may run on); should they not fit in memory or find no thread, the model.
    fastest,
    // The straightforward cell-by-cell scorer on this thread only: the model whose output the
    // fast scorers reproduce byte for byte.
    model,
  };

  // Sets the search up. Only the model asks for memory by the cell, one byte per cell of the
  // core, and only when it is the one to run: ready() is false when that does not fit. With
  // `progress`, the search starts where it says, goes on from there exactly as an uninterrupted
  // search would, and keeps it up to date, telling its observer of the search's start, of the
  // results taken and of its end once every candidate was tried. With `share`, the loops run as
  // they do for the whole search, but only the candidates of its slice are scored and offered to
  // the table, and each one that enters it is noted in its arrivals; the others count as tried.
  Search(const RunSetup& run, BestTable& table, ConsoleOut out, Scorers scorers, int threads = 0,
         SearchProgress* progress = nullptr, SliceOfSearch* share = nullptr);
  ~Search();

  bool ready() const { return fast_ || core_; }

  // Returns nullptr once every candidate has been offered, or the first text that failed to
  // evaluate, after every candidate before it has been offered. Throws RunStopped when the player
  // quits or output fails, and std::bad_alloc when memory runs out once the first candidate is
  // under way; what is on `out` then is what the whole search would have written up to there.
  const ExpressionText* run();

 private:
  const RunSetup& run_;
  BestTable& table_;
  ConsoleOut out_;
  SearchProgress from_the_start_;
  SearchProgress& progress_;
  SliceOfSearch* share_;
  std::optional<ParallelSearch> fast_;
  std::unique_ptr<std::uint8_t[]> core_;
};

}  // namespace bombsight
