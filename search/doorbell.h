#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace bombsight {

// Where threads that have nothing to do sleep until another changes what they wait for: they
// take no CPU time meanwhile, and a thread that rings when nobody sleeps pays one load.
//
// A ringer changes the state first, then rings; a sleeper counts itself in first, then looks at
// the state. Both the change and the look must be sequentially consistent (the default of
// std::atomic): then either the ringer sees the sleeper or the sleeper sees the change. A ringer
// that sees a sleeper takes the mutex, which waits for the sleeper to be asleep. A condition
// variable rather than an atomic wait, since where the system has no futex (Windows) the C++
// library's atomic wait can miss a notify that comes between its last look and its sleep.
class Doorbell {
 public:
  void ring() {
    if (sleepers_.load() == 0) return;
    { std::lock_guard lock(mutex_); }
    wake_.notify_all();
  }

  // Sleeps until `ready()`, which only reads atomics.
  template <class Ready>
  void wait(Ready ready) {
    std::unique_lock lock(mutex_);
    sleepers_.fetch_add(1);
    wake_.wait(lock, ready);
    sleepers_.fetch_sub(1);
  }
  // The same, for at most `time`.
  template <class Ready>
  void wait_for(std::chrono::steady_clock::duration time, Ready ready) {
    std::unique_lock lock(mutex_);
    sleepers_.fetch_add(1);
    wake_.wait_for(lock, time, ready);
    sleepers_.fetch_sub(1);
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<int> sleepers_{0};
};

}  // namespace bombsight
