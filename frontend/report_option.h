#pragma once

#include <optional>
#include <string>

#include "console/run_end.h"
#include "frontend/command_line.h"
#include "report/report_page.h"
#include "search/best_table.h"
#include "search/generator.h"

namespace bombsight {

// The page that --report asks for, written however the run ends with a ranking: after a complete
// search or merge, or with the best so far when the player quits at the break prompt.
class ReportOption {
 public:
  // Takes --report's FILE from the command line. Returns the run's end if FILE cannot be written,
  // to be said before the dialog: a run must not find out at its end that its page is lost.
  std::optional<RunOutcome> open(const CommandLine& options);

  bool asked_for() const { return file_.has_value(); }

  // At the run's end: writes the page if one was asked for and the run ended with a ranking, of
  // which `facts` tell (nothing when the run never reached its search). Returns the run's end, or
  // the report's failure if the page could not be written.
  RunOutcome finish(const RunOutcome& outcome, const RunSetup& run, const BestTable& table,
                    const std::optional<SearchFacts>& facts);

 private:
  std::optional<std::string> file_;
};

}  // namespace bombsight
