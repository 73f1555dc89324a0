#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "console/run_end.h"
#include "frontend/command_line.h"
#include "search/best_table.h"
#include "search/generator.h"
#include "state/kept_search.h"

namespace bombsight {

// The page that --report asks for, followed through the run so that it is written however the
// run ends with a ranking: after a complete search, or with the best so far when the player quits
// at the break prompt.
class ReportOption {
 public:
  // Takes --report's FILE from the command line. Returns the run's end if FILE cannot be written,
  // to be said before the dialog: a run must not find out at its end that its page is lost.
  std::optional<RunOutcome> open(const CommandLine& options);

  // The search starts, and later has tried every candidate.
  void search_started();
  void search_completed() { completed_ = true; }
  // The search is kept in a state file, which counts the candidates and the time of the runs
  // before this one too.
  void kept_in(KeptSearch* kept) { kept_ = kept; }
  // The ranking was merged from the slices of a search, which tried `candidates` in all and
  // spent `milliseconds` together.
  void merged(std::uint64_t candidates, std::int64_t milliseconds);

  // At the run's end: writes the page if one was asked for and the run ended with a ranking.
  // Returns the run's end, or the report's failure if the page could not be written.
  RunOutcome finish(const RunOutcome& outcome, const RunSetup& run, const BestTable& table);

 private:
  std::optional<std::string> file_;
  std::optional<std::chrono::steady_clock::time_point> started_;
  bool completed_ = false;
  KeptSearch* kept_ = nullptr;
  std::optional<std::pair<std::uint64_t, std::int64_t>> merged_;  // candidates, milliseconds
  std::string failure_;  // what the line on standard error says of a failure
};

}  // namespace bombsight
