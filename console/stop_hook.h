#pragma once

namespace bombsight {

// What the program does once a stop signal has come, before it ends as the signal would end it:
// keeps what must be kept, and leaves nothing of its status line on the terminal.
using StopHandler = void (*)(int signal);

// Makes the stop signals (SIGTERM and SIGHUP; on Windows the console's close, logoff and shutdown
// events) call `handler` from now on instead of ending the program at once. A signal only raises a
// flag; the handler runs on the run's own thread at the next take_pending_stop(), which every
// take_pending_break() makes, and when a read or write of the console is cut short by the signal.
void install_stop_hook(StopHandler handler);

// Runs the handler if a stop signal has come.
void take_pending_stop();

// Ends the program as `signal` would have ended it had it not been caught: on POSIX systems by the
// signal itself (a shell sees status 128 + its number), on Windows with the exit code of a program
// whose console went away.
[[noreturn]] void end_by_stop_signal(int signal);

}  // namespace bombsight
