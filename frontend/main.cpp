#include <cstddef>
#include <span>

#include "console/platform_console.h"
#include "console/run_end.h"
#include "frontend/end_run.h"
#include "frontend/run.h"

int main(int argc, char** argv) {
  using namespace bombsight;
  open_console();
  const std::span arguments(argv, static_cast<std::size_t>(argc));
  // The run ends, its threads with it, before the program does.
  const RunOutcome outcome = Run(arguments.subspan(argc > 0 ? 1 : 0)).execute();
  end_run(outcome);
}
