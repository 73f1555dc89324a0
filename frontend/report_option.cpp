/*
 * Looks after the page of --report at both ends of a run. open() keeps the file's name and checks
 * its path; finish() later writes the page and returns the run's outcome unchanged, or the failure
 * in its place. Without a file name both leave the run as it is.
 */
#include "frontend/report_option.h"

#include <cstdio>
#include <new>

#include "report/write_report.h"

namespace bombsight {

std::optional<RunOutcome> ReportOption::open(const CommandLine& options) {
  file_ = options.report_file;
  if (!file_) return std::nullopt;
  if (const std::string why = check_report_path(*file_); !why.empty()) {
    return RunOutcome::with_text(RunEnd::report_failed,
                                 "cannot write the report '" + *file_ + "': " + why);
  }
  return std::nullopt;
}

RunOutcome ReportOption::finish(const RunOutcome& outcome, const RunSetup& run,
                                const BestTable& table, const std::optional<SearchFacts>& facts) {
  const bool ranked = outcome.end == RunEnd::completed || outcome.end == RunEnd::player_quit;
  if (!file_ || !facts || !ranked) return outcome;
  // The page may go to standard output itself (/dev/stdout): after the listing.
  std::fflush(stdout);
  try {
    if (const std::string why = write_report(*file_, run, table, *facts); !why.empty()) {
      // Replaces even a good end: a completed run whose page fails exits with 1, not 0.
      return RunOutcome::with_text(RunEnd::report_failed,
                                   "cannot write the report '" + *file_ + "': " + why);
    }
  } catch (const std::bad_alloc&) {
    return {.end = RunEnd::out_of_memory};
  }
  return outcome;
}

}  // namespace bombsight
