#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/diagnostics.h"
#include "search/best_table.h"
#include "search/generator.h"
#include "search/search_clock.h"
#include "search/search_observer.h"
#include "search/search_progress.h"
#include "search/slice_of_search.h"
#include "state/search_of_state.h"
#include "state/search_state.h"
#include "state/state_log.h"

namespace bombsight {

// A search whose state is kept in a file, so that the same command goes on with it later: saved
// before its search starts (so that a run killed before its first periodic
// save, as a batch system or a lost connection kills one, still leaves the state that the same
// command goes on from), every five seconds of search, at the break prompt, at the end of the
// search (marked complete) and, through save(), whenever the run must keep it (at a quit, before a
// stop signal ends the program). It follows the search as one of its observers.
class KeptSearch final : public SearchObserver {
 public:
  // The search of `run`, asked with `answers`, going on from `resumed` if given (which
  // check_state_for_run() has accepted for `run`, and which is read only here), its ranking in
  // `table`, its progress in `progress`, its time on `clock`; with `share`, a slice of it, whose
  // arrivals are kept too: each save takes those noted since the save before. A save that fails
  // says so through the run's `diagnostics`.
  KeptSearch(std::string path, std::vector<std::string> answers, const RunSetup& run,
             const BestTable& table, const SearchProgress& progress, const SearchClock& clock,
             Diagnostics& diagnostics, const SearchState* resumed, SliceOfSearch* share = nullptr);
  KeptSearch(const KeptSearch&) = delete;
  KeptSearch& operator=(const KeptSearch&) = delete;

  void candidates_taken(const SearchProgress&) override { save_if_due(); }
  void search_paused(const SearchProgress&) override { save(); }
  void search_finished(const SearchProgress&) override;

  bool complete() const { return complete_; }

  // Saves the state as it stands. A save that fails says so, on a line of its own, and the search
  // goes on; the next one waits its usual interval, and a failure is said
  // again only once it has changed or a minute has gone by.
  void save();

  bool last_save_failed() const { return failing_; }
  // The time spent searching, by this run and the runs before it.
  std::int64_t milliseconds() const;
  // The candidates tried over every run, this one included.
  std::uint64_t candidates_tried() const {
    return complete_ ? candidates_tried_ : progress_.candidates();
  }

 private:
  using Clock = std::chrono::steady_clock;

  void save_if_due();

  std::string path_;
  std::vector<std::string> answers_;
  const RunSetup& run_;
  const BestTable& table_;
  SliceOfSearch* share_;
  std::optional<StateLog> log_;  // a slice's
  const SearchProgress& progress_;
  const SearchClock& clock_;
  Diagnostics& diagnostics_;
  bool complete_ = false;
  std::uint64_t candidates_tried_ = 0;    // once complete
  std::int64_t milliseconds_before_ = 0;  // spent by the runs before this one
  Clock::time_point last_save_;
  bool failing_ = false;
  std::string failure_said_;  // since the last save that succeeded
  Clock::time_point said_at_;
};

}  // namespace bombsight
