#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "search/best_table.h"
#include "search/generator.h"
#include "search/search_progress.h"
#include "search/slice_of_search.h"
#include "state/search_state.h"

namespace bombsight {

// A search whose state is kept in a file, so that the same command goes on with it later: saved
// as it starts, every five seconds of search, at the break prompt, at the end of the search
// (marked complete) and before a stop signal ends the program. One per program: the
// checkpoints and the stop hook reach it through install().
class KeptSearch {
 public:
  // The search of `run`, asked with `answers`, going on from `resumed` if given (which
  // check_state_for_run() has accepted for `run`), its ranking in `table`; with `share`, a slice
  // of it, whose arrivals are kept too.
  KeptSearch(std::string path, std::vector<std::string> answers, const RunSetup& run,
             const BestTable& table, const SearchState* resumed,
             const SliceOfSearch* share = nullptr);
  KeptSearch(const KeptSearch&) = delete;
  KeptSearch& operator=(const KeptSearch&) = delete;
  ~KeptSearch();

  // Makes this the search that the checkpoints and the stop signals save, and saves it unless it
  // is complete.
  void install();

  // What the search goes on from and keeps up to date.
  SearchProgress& progress() { return progress_; }
  bool complete() const { return complete_; }

  // Saves the state as it stands. A save that fails says so on standard error, once until one
  // succeeds again, and the search goes on.
  void save();
  // The search has tried every candidate: saved, and marked complete.
  void finish();
  // The break prompt: saved, and the time it waits for its answer is not search time.
  void pause();
  void go_on();

  bool last_save_failed() const { return failing_; }
  // The time spent searching, by this run and the runs before it.
  std::int64_t milliseconds() const;
  // The candidates tried over every run, this one included.
  std::uint64_t candidates_tried() const {
    return complete_ ? candidates_tried_ : progress_.candidates();
  }

 private:
  using Clock = std::chrono::steady_clock;

  static void checkpoint();
  void save_if_due();

  std::string path_;
  std::vector<std::string> answers_;
  const RunSetup& run_;
  const BestTable& table_;
  const SliceOfSearch* share_;
  SearchProgress progress_;
  bool complete_ = false;
  std::uint64_t candidates_tried_ = 0;    // once complete
  std::int64_t milliseconds_before_ = 0;  // spent by the runs before this one
  Clock::time_point started_;
  Clock::duration paused_{};
  std::optional<Clock::time_point> paused_since_;
  std::optional<Clock::time_point> finished_at_;
  Clock::time_point last_save_;
  bool failing_ = false;
};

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
