#include "console/break_hook.h"

#include <csignal>
#include <cstdlib>

namespace bombsight {
namespace {

volatile std::sig_atomic_t break_pressed = 0;
BreakHandler installed_handler = nullptr;
bool in_handler = false;

extern "C" void note_break(int) { break_pressed = 1; }

}  // namespace

void install_break_hook(BreakHandler handler) {
  installed_handler = handler;
  struct sigaction action = {};
  action.sa_handler = note_break;
  sigemptyset(&action.sa_mask);
  // Restart interrupted reads: the break prompt's own read must not fail because of a second break.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

void take_pending_break() {
  if (!break_pressed || in_handler || installed_handler == nullptr) return;
  in_handler = true;
  int answer = installed_handler();
  in_handler = false;
  break_pressed = 0;
  if (answer == 0) std::exit(0);
}

}  // namespace bombsight
