#include <csignal>

#include "console/break_hook_platform.h"

namespace bombsight {
namespace {

extern "C" void on_interrupt(int) { note_break_key(); }

}  // namespace

void catch_break_key() {
  struct sigaction action = {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  // Restart interrupted reads: the break prompt's own read must not fail because of a second break.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace bombsight
