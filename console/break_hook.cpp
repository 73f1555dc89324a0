#include "console/break_hook.h"

#include <atomic>
#include <utility>

#include "console/break_hook_platform.h"
#include "console/run_end.h"
#include "console/stop_hook.h"

namespace bombsight {
namespace {

// Set from a signal handler or from a thread of the system's: lock-free, so either may.
std::atomic<bool> break_pressed = false;
// Never reset, unlike the flag: a reader compares two readings.
std::atomic<unsigned> presses = 0;
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free);

// What the flag leads to, as installed: the platform's handler that raises it has no context of
// its own to hand on. Read and written on the run's thread alone; empty while the handler runs.
struct Hook {
  BreakHandler handler = nullptr;
  void* context = nullptr;
};
Hook installed;

}  // namespace

void note_break_key() {
  presses.fetch_add(1, std::memory_order_relaxed);
  break_pressed.store(true, std::memory_order_relaxed);
}

unsigned break_key_presses() { return presses.load(std::memory_order_relaxed); }

void install_break_hook(BreakHandler handler, void* context) {
  installed = {handler, context};
  catch_break_key();
}

void remove_break_hook() { installed = {}; }

bool break_key_pending() {
  return break_pressed.load(std::memory_order_relaxed) && installed.handler != nullptr;
}

void take_pending_break() {
  take_pending_stop();
  if (!break_pressed.load(std::memory_order_relaxed) || installed.handler == nullptr) return;
  // Whatever the handler writes comes back here, and must find no handler. Should it throw, the
  // run ends, and no break is taken again.
  const Hook hook = std::exchange(installed, {});
  const int answer = hook.handler(hook.context);
  installed = hook;
  break_pressed.store(false, std::memory_order_relaxed);
  if (answer == 0) throw RunStopped{{.end = RunEnd::player_quit}};
}

}  // namespace bombsight
