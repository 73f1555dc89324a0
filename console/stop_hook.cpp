#include "console/stop_hook.h"

#include <atomic>
#include <utility>

#include "console/leftover_files.h"
#include "console/stop_hook_platform.h"

namespace bombsight {
namespace {

// Set from a signal handler or from a thread of the system's: lock-free, so either may.
std::atomic<int> pending_signal = 0;
static_assert(std::atomic<int>::is_always_lock_free);

// What the flag leads to, as installed: the platform's handler that raises it has no context of
// its own to hand on. Read and written on the run's thread alone.
struct Hook {
  StopHandler handler = nullptr;
  void* context = nullptr;
};
Hook installed;

}  // namespace

void note_stop_signal(int signal) {
  int none = 0;
  // The first signal decides how the program ends.
  pending_signal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

void install_stop_hook(StopHandler handler, void* context) {
  installed = {handler, context};
  catch_stop_signals();
}

void remove_stop_hook() {
  if (installed.handler != nullptr) installed = {[](void*, int) {}, nullptr};
}

bool stop_signal_pending() {
  return pending_signal.load(std::memory_order_relaxed) != 0 && installed.handler != nullptr;
}

void end_by_stop_signal(int signal) {
  remove_leftover_files();
  end_as_signal(signal);
}

void take_pending_stop() {
  const int signal = pending_signal.load(std::memory_order_relaxed);
  if (signal == 0 || installed.handler == nullptr) return;
  // Whatever the handler writes must not come back here.
  const Hook hook = std::exchange(installed, {});
  hook.handler(hook.context, signal);
  end_by_stop_signal(signal);
}

}  // namespace bombsight
