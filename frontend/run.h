#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/diagnostics.h"
#include "console/run_end.h"
#include "console/status_line.h"
#include "files/run_lock.h"
#include "frontend/command_line.h"
#include "frontend/loop_notes.h"
#include "frontend/report_option.h"
#include "report/report_page.h"
#include "search/best_table.h"
#include "search/generator.h"
#include "search/search_clock.h"
#include "search/search_observer.h"
#include "search/search_progress.h"
#include "search/slice_of_search.h"
#include "state/kept_search.h"
#include "state/search_state.h"
#include "status/status_thread.h"

namespace bombsight {

// One run of the program, from its command line to its outcome: it owns everything the run
// keeps (the options, the answers and what they set up, the ranking, the slice, the kept state,
// the clock, the status line, the lines for standard error and the report) and hands each step what
// it needs. While it exists, the break key and the stop signals reach it, and nothing else; nothing
// inside it ends the program. One at a time.
class Run {
 public:
  // The arguments after the program's name.
  explicit Run(std::span<const std::string> arguments);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Runs every step, and says how the run ended, the report's failure among the ways. Whatever
  // ends the run early, deep inside it, arrives here as an exception: the player's quit, a failed
  // write, UTF-16 input, memory that ran out.
  RunOutcome execute();

  // The break key's prompt, between two candidates: 0 ends the run.
  int on_break();
  // A stop signal has come: whatever must be kept is saved before the program ends.
  void on_stop();

 private:
  // The steps, in order; each returns the run's end if the run ends there.
  RunOutcome steps();
  std::optional<RunOutcome> answer_options();
  RunOutcome merge();
  std::optional<RunOutcome> open_state();
  std::optional<RunOutcome> ask();
  void set_up();
  std::optional<RunOutcome> search();
  RunOutcome rank();

  // What the report tells of the search; nothing before it started.
  std::optional<SearchFacts> facts() const;
  // The end of a run whose loops met `failed`, a text that failed to evaluate.
  RunOutcome failed_expression(const ExpressionText& failed) const;

  const ParsedCommandLine command_line_;
  const CommandLine& options_ = command_line_.options;
  // The terminal's line, and the one way to standard error while the run goes on.
  StatusLine line_;
  Diagnostics diagnostics_{&line_};
  ReportOption report_;
  // Held from before the state is read until the run is over: gone before the program ends.
  RunLock lock_;
  // The state that the run goes on from, read before the dialog and dropped once the set-up has
  // taken what it needs.
  std::optional<SearchState> saved_;
  std::vector<std::string> answers_;
  RunSetup setup_;
  // What the search's loops, or the count's, are seen to do, told as they do it.
  LoopNotes loop_notes_{setup_, diagnostics_};
  BestTable table_{};
  std::optional<SliceOfSearch> share_;
  SearchClock clock_;
  SearchObservers observers_;
  SearchProgress progress_{std::nullopt, &observers_};
  std::optional<KeptSearch> kept_;
  std::optional<SearchStatusLine> status_;
  bool searching_ = false;  // the search has begun, or the merge
  bool complete_ = false;   // every candidate has been tried
  // A merge's facts: candidates tried and the time its slices spent.
  std::optional<SearchFacts> merged_;
};

}  // namespace bombsight
