#pragma once

namespace bombsight {

// What the program does once a stop signal has come, before it ends as the signal would end it,
// called with the context it was installed with (the run): keeps what must be kept, and leaves
// nothing of its status line on the terminal.
using StopHandler = void (*)(void* context, int signal);

// Makes the stop signals (SIGTERM and SIGHUP; on Windows the console's close, logoff and shutdown
// events) call `handler` with `context` from now on instead of ending the program at once. A
// signal only raises a flag; the handler runs on the run's own thread at the next
// take_pending_stop(), which every take_pending_break() makes, and when a read or write of the
// console is cut short by the signal.
void install_stop_hook(StopHandler handler, void* context);

// Nothing to keep from now on: what the handler reached is going. A stop signal still ends the
// program, at the next take_pending_stop(), as it would have ended it.
void remove_stop_hook();

// Runs the handler if a stop signal has come.
void take_pending_stop();

// Whether a stop signal has come that has not been taken yet.
bool stop_signal_pending();

// Ends the program as `signal` would have ended it had it not been caught, once the leftover files
// (leftover_files.h) are gone: on POSIX systems by the signal itself (a shell sees status 128 + its
// number), on Windows with the exit code of a program whose console went away.
[[noreturn]] void end_by_stop_signal(int signal);

// From the program's start: a signal that ends it while no hook has taken it over (the break key
// during the dialog or the first save, a stop signal before the search or in a run that keeps no
// state) removes the leftover files first, then ends the program as it would have. A signal
// ignored when the program started stays ignored.
void catch_ending_signals();

}  // namespace bombsight
