/*
 * Opens the console, runs the program once and hands its outcome to end_run(), which never
 * returns.
 */
#include <new>
#include <string>
#include <vector>

#include "console/platform_console.h"
#include "console/run_end.h"
#include "console/stop_hook.h"
#include "frontend/end_run.h"
#include "frontend/run.h"

int main(int argc, char** argv) {
  using namespace bombsight;
  open_console();
  catch_ending_signals();
  RunOutcome outcome;
  try {
    const std::vector<std::string> arguments = program_arguments(argc, argv);
    // The run ends, its threads with it, before the program does.
    outcome = Run(arguments).execute();
  } catch (const std::bad_alloc&) {
    // Run::execute() handles its own bad_alloc; this one comes from the arguments or Run's
    // constructor.
    outcome = {.end = RunEnd::out_of_memory};
  }
  end_run(outcome);
}
