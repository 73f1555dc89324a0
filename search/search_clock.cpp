/*
 * Measures running time as the end minus the start and the summed pauses, with every access under
 * one mutex.
 */
#include "search/search_clock.h"

namespace bombsight {

void SearchClock::start(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  started_ = now;
  paused_ = {};
  paused_since_.reset();
  stopped_.reset();
}

void SearchClock::pause(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // A second pause keeps the first one's start, so no paused time is lost.
  if (started_ && !paused_since_ && !stopped_) paused_since_ = now;
}

void SearchClock::resume(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (paused_since_) paused_ += now - *paused_since_;
  paused_since_.reset();
}

void SearchClock::stop(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (!started_ || stopped_) return;
  if (paused_since_) paused_ += now - *paused_since_;
  paused_since_.reset();
  stopped_ = now;
}

SearchClock::Clock::duration SearchClock::spent(Clock::time_point now) const {
  std::lock_guard lock(mutex_);
  if (!started_) return {};
  // Started at 0 and paused at 10, a reading at 15 gives 10.
  const Clock::time_point end = stopped_ ? *stopped_ : paused_since_ ? *paused_since_ : now;
  // A `now` taken before the start would give a negative time, hence the floor at zero.
  return std::max(Clock::duration{}, end - *started_ - paused_);
}

}  // namespace bombsight
