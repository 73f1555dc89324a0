#pragma once

#include <filesystem>

// How the stop hook meets the platform's own means of telling a program to end: stop_hook_posix.cpp
// and stop_hook_windows.cpp.
namespace bombsight {

// Called by the platform when a stop signal comes, from a signal handler or from a thread of the
// system's: it only raises the flag that take_pending_stop() looks at. `signal` is what
// end_by_stop_signal() is later given.
void note_stop_signal(int signal);

// From now on, the stop signals call note_stop_signal() instead of ending the program.
void catch_stop_signals();

// Ends the program as `signal` would have ended it (end_by_stop_signal()).
[[noreturn]] void end_as_signal(int signal);

// Removes the file `name`, from a signal handler or from a thread of the system's.
void remove_leftover(const std::filesystem::path::value_type* name);

}  // namespace bombsight
