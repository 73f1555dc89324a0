#include "frontend/end_run.h"

#include <cstdio>

#include "console/output.h"
#include "console/platform_console.h"
#include "console/stop_hook.h"

namespace bombsight {

void end_run(const RunOutcome& outcome) {
  // A stop signal that came after the run's last look (while its page was written) ends the
  // program as it would have ended it there.
  take_pending_stop();
  switch (outcome.end) {
    case RunEnd::bad_command_line:
      std::fprintf(stderr, "bombsight: %s\nTry 'bombsight --help'.\n", outcome.text());
      end_program(2);
    case RunEnd::answered:
    case RunEnd::completed:
    case RunEnd::player_quit:
      end_program(0);
    case RunEnd::expression_error: {
      // One write, and no heap, which may be what ran out.
      char message[sizeof outcome.text_ + 32];
      std::snprintf(message, sizeof message, expression_error_format, outcome.text());
      std::fputs(message, stderr);
      // Where and why, for the person at the terminal; what a kept state has to do with it, for
      // every reader.
      if (is_terminal(stderr)) std::fputs(outcome.note(), stderr);
      std::fputs(outcome.also(), stderr);
      end_program(1);
    }
    case RunEnd::no_core_memory:
      std::fputs("Cannot allocate core memory\n", stderr);
      end_program(1);
    case RunEnd::out_of_memory:
      std::fputs("Cannot allocate memory\n", stderr);
      end_program(1);
    case RunEnd::output_failed:
      end_after_failed_write(outcome);
    case RunEnd::state_refused:
      std::fputs(outcome.text(), stderr);
      end_program(1);
    case RunEnd::state_not_kept:
      // Each save that failed has said why.
      end_program(1);
    case RunEnd::utf16_input:
      std::fputs(
          "Standard input is UTF-16 text: save the dialog file as UTF-8 or ANSI instead (Notepad: "
          "Save As, Encoding; PowerShell: Out-File -Encoding ascii)\n",
          stderr);
      end_program(1);
    case RunEnd::report_failed:
      std::fprintf(stderr, "bombsight: %s\n", outcome.text());
      end_program(1);
  }
  end_program(1);
}

}  // namespace bombsight
