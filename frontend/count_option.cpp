/*
 * Runs a search's loops only to count their candidates and prints the total. A slice never reaches
 * the counting: its share is worked out from the total when the line is built.
 */
#include "frontend/count_option.h"

#include <cstdio>
#include <optional>

#include "console/output.h"
#include "expr/evaluate.h"
#include "search/count_candidates.h"
#include "search/enumerate_candidates.h"
#include "text/numbers.h"

namespace bombsight {

std::string count_line(std::uint64_t candidates, const std::optional<Slice>& slice) {
  std::string line = with_thousands(candidates) + (candidates == 1 ? " candidate" : " candidates");
  if (slice) {
    line += ", " + with_thousands(share_of(candidates, *slice)) + " of them in slice " +
            slice_name(*slice);
  }
  return line + "\n";
}

RunOutcome count_candidates_of(const RunSetup& run, const std::optional<Slice>& slice,
                               LoopWatch* watch) {
  // From every variable 0, as the search starts.
  std::optional<WatchedLoops> watched;
  // Built only when there is a watch; otherwise the optional stays empty and the counting is
  // handed null.
  if (watch != nullptr) watched.emplace(run, *watch, false);
  const CandidateCount count =
      count_all_candidates(CandidateLoops(run), Variables{}, watched ? &*watched : nullptr);
  // A failed expression ends the run before anything is printed, so no partial count is shown.
  if (count.failed != nullptr) {
    return RunOutcome::with_text(RunEnd::expression_error, count.failed->data());
  }
  write_text(stdout, count_line(count.candidates, slice));
  return {.end = RunEnd::answered};
}

}  // namespace bombsight
