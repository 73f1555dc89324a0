#include "frontend/report_option.h"

#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "files/file_identity.h"
#include "report/write_report.h"
#include "search/candidates_taken.h"

namespace bombsight {

std::optional<RunOutcome> ReportOption::open(const CommandLine& options) {
  file_ = options.report_file;
  if (!file_) return std::nullopt;
  // The page would take the place of a state, and the next run could not go on.
  std::vector<std::pair<std::string, std::string>> others;
  if (options.state_file) others.emplace_back("--state", *options.state_file);
  for (const std::string& merged : options.merge_files) others.emplace_back("--merge", merged);
  for (const auto& [option, other] : others) {
    if (same_file(*file_, other)) {
      failure_ = "--report '" + *file_ + "' and " + option + " '" + other + "' are the same file";
      return RunOutcome{.end = RunEnd::bad_command_line, .text = failure_.c_str()};
    }
  }
  if (const std::string why = check_report_path(*file_); !why.empty()) {
    failure_ = "cannot write the report '" + *file_ + "': " + why;
    return RunOutcome{.end = RunEnd::report_failed, .text = failure_.c_str()};
  }
  return std::nullopt;
}

void ReportOption::search_started() { started_ = std::chrono::steady_clock::now(); }

void ReportOption::merged(std::uint64_t candidates, std::int64_t milliseconds) {
  search_started();
  completed_ = true;
  merged_.emplace(candidates, milliseconds);
}

RunOutcome ReportOption::finish(const RunOutcome& outcome, const RunSetup& run,
                                const BestTable& table) {
  const bool ranked = outcome.end == RunEnd::completed || outcome.end == RunEnd::player_quit;
  if (!file_ || !started_ || !ranked) return outcome;
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - *started_;
  SearchFacts facts{
      .candidates_tried = candidates_taken(), .seconds = spent.count(), .complete = completed_};
  if (kept_) {
    facts.candidates_tried = kept_->candidates_tried();
    facts.seconds = static_cast<double>(kept_->milliseconds()) / 1000;
  } else if (merged_) {
    facts.candidates_tried = merged_->first;
    facts.seconds = static_cast<double>(merged_->second) / 1000;
  }
  // The page may go to standard output itself (/dev/stdout): after the listing.
  std::fflush(stdout);
  try {
    if (const std::string why = write_report(*file_, run, table, facts); !why.empty()) {
      failure_ = "cannot write the report '" + *file_ + "': " + why;
      return {.end = RunEnd::report_failed, .text = failure_.c_str()};
    }
  } catch (const std::bad_alloc&) {
    return {.end = RunEnd::out_of_memory};
  }
  return outcome;
}

}  // namespace bombsight
