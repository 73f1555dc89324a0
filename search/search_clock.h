#pragma once

#include <chrono>
#include <mutex>
#include <optional>

#include "search/search_observer.h"

namespace bombsight {

// The time a search has spent searching: from its start to its end, less the time at the break
// prompt. The one clock of a run: the status line's pace, the kept state's time and the report's
// all read it. Its observer calls come on the search thread; any thread may read it.
class SearchClock final : public SearchObserver {
 public:
  using Clock = std::chrono::steady_clock;

  void search_started(const SearchProgress&) override { start(Clock::now()); }
  void search_paused(const SearchProgress&) override { pause(Clock::now()); }
  void search_resumed() override { resume(Clock::now()); }
  void search_finished(const SearchProgress&) override { stop(Clock::now()); }

  void start(Clock::time_point now);
  void pause(Clock::time_point now);
  void resume(Clock::time_point now);
  void stop(Clock::time_point now);

  // Time spent searching up to `now`: nothing before the start, the pause under way left out,
  // and nothing after the end.
  Clock::duration spent(Clock::time_point now = Clock::now()) const;
  std::int64_t milliseconds(Clock::time_point now = Clock::now()) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(spent(now)).count();
  }

 private:
  mutable std::mutex mutex_;
  std::optional<Clock::time_point> started_;
  std::optional<Clock::time_point> paused_since_;
  std::optional<Clock::time_point> stopped_;
  Clock::duration paused_{};
};

}  // namespace bombsight
