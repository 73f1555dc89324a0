#include <cstdlib>

#include "console/stop_hook.h"
#include "console/stop_hook_platform.h"

namespace bombsight {

// No signals reach a page's worker: the page ends it, and nothing of it needs keeping.
void catch_stop_signals() {}

void end_as_signal(int signal) { std::_Exit(128 + signal); }

void catch_ending_signals() {}

// A page's worker writes no file.
void remove_leftover(const char*) {}

}  // namespace bombsight
