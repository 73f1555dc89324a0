#pragma once

#include "console/run_end.h"

namespace bombsight {

// Where every run ends, whichever way it ended: what has to happen at the end of any run goes
// here. Says on standard error what ended a failed run, writes standard output out in full and
// ends the program with the run's exit status.
[[noreturn]] void end_run(const RunOutcome& outcome);

}  // namespace bombsight
