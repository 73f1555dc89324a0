#include "console/break_hook.h"

#include <atomic>

#include "console/break_hook_platform.h"
#include "console/run_end.h"
#include "console/status_line.h"
#include "console/stop_hook.h"

namespace bombsight {
namespace {

// Set from a signal handler or from a thread of the system's: lock-free, so either may.
std::atomic<bool> break_pressed = false;
std::atomic<unsigned> presses = 0;
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free);

BreakHandler installed_handler = nullptr;
bool in_handler = false;

}  // namespace

void note_break_key() {
  presses.fetch_add(1, std::memory_order_relaxed);
  break_pressed.store(true, std::memory_order_relaxed);
}

unsigned break_key_presses() { return presses.load(std::memory_order_relaxed); }

void install_break_hook(BreakHandler handler) {
  installed_handler = handler;
  catch_break_key();
}

bool break_key_pending() {
  return break_pressed.load(std::memory_order_relaxed) && installed_handler != nullptr;
}

void take_pending_break() {
  take_pending_stop();
  if (!break_pressed.load(std::memory_order_relaxed) || in_handler || installed_handler == nullptr)
    return;
  in_handler = true;
  pause_status_line();
  int answer = installed_handler();
  resume_status_line();
  in_handler = false;
  break_pressed.store(false, std::memory_order_relaxed);
  if (answer == 0) throw RunStopped{{.end = RunEnd::player_quit}};
}

}  // namespace bombsight
