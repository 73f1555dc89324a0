#include <windows.h>

#include "console/break_hook_platform.h"

namespace bombsight {
namespace {

// Windows runs this on a thread of its own, so it only raises the flag; the run's own thread
// takes the break at its next console write.
BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
    // Closing the window, logging off, shutting down: the default handler ends the program.
    return FALSE;
  }
  note_break_key();
  return TRUE;
}

}  // namespace

void catch_break_key() { SetConsoleCtrlHandler(on_console_event, TRUE); }

}  // namespace bombsight
