#include <windows.h>

#include <cstdlib>

#include "console/leftover_files.h"
#include "console/stop_hook.h"
#include "console/stop_hook_platform.h"

namespace bombsight {
namespace {

// Windows runs this on a thread of its own and ends the program as soon as it returns, so it
// raises the flag and waits: the run's own thread ends the program once it has kept its state, and
// Windows ends it anyway when the time it grants for closing runs out.
BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT) {
    return FALSE;  // the break key's, or the default handler's
  }
  note_stop_signal(static_cast<int>(event));
  Sleep(INFINITE);
  return TRUE;
}

// Called before the system's own handler, which ends the program, while no hook of the run's has
// taken the event: the break key during the dialog, a closed window before the search.
BOOL WINAPI on_ending_event(DWORD) {
  remove_leftover_files();
  return FALSE;
}

}  // namespace

void catch_ending_signals() { SetConsoleCtrlHandler(on_ending_event, TRUE); }

void remove_leftover(const wchar_t* name) { DeleteFileW(name); }

void catch_stop_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

void end_as_signal(int) {
  // What the system's own handler ends a program with when its console goes away.
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace bombsight
