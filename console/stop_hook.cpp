#include "console/stop_hook.h"

#include <atomic>

#include "console/leftover_files.h"
#include "console/status_line.h"
#include "console/stop_hook_platform.h"

namespace bombsight {
namespace {

// Set from a signal handler or from a thread of the system's: lock-free, so either may.
std::atomic<int> pending_signal = 0;
static_assert(std::atomic<int>::is_always_lock_free);

StopHandler installed_handler = nullptr;

}  // namespace

void note_stop_signal(int signal) {
  int none = 0;
  // The first signal decides how the program ends.
  pending_signal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

void install_stop_hook(StopHandler handler) {
  installed_handler = handler;
  catch_stop_signals();
}

bool stop_signal_pending() {
  return pending_signal.load(std::memory_order_relaxed) != 0 && installed_handler != nullptr;
}

void end_by_stop_signal(int signal) {
  remove_leftover_files();
  end_as_signal(signal);
}

void take_pending_stop() {
  const int signal = pending_signal.load(std::memory_order_relaxed);
  if (signal == 0 || installed_handler == nullptr) return;
  // Whatever the handler writes must not come back here.
  const StopHandler handler = installed_handler;
  installed_handler = nullptr;
  close_status_line();
  handler(signal);
  end_by_stop_signal(signal);
}

}  // namespace bombsight
