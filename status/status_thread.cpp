#include "status/status_thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "console/status_line.h"
#include "expr/evaluate.h"
#include "search/candidates_taken.h"
#include "search/count_candidates.h"
#include "search/enumerate_candidates.h"
#include "status/pace.h"
#include "status/status_text.h"

namespace bombsight {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A search that ends within a second looks as it always did. Counting starts a little earlier, so
// the first line drawn usually has its total, and a search that ends sooner is not slowed by it.
constexpr Clock::duration count_after = 750ms;
constexpr Clock::duration show_after = 1s;
constexpr Clock::duration redraw_every = 250ms;
// A count that takes longer is given up, and the line goes on without a total: the search may be
// endless, and counting takes a core from it.
constexpr Clock::duration longest_count = 5s;

// The status thread and what it alone uses: a copy of the run, so that it depends on nothing
// that could end before it does, and the loops compiled from it on the search thread.
class SearchStatus {
 public:
  explicit SearchStatus(const RunSetup& run)
      : run_(run),
        loops_(run_),
        start_variables_(variables),
        started_(Clock::now()),
        paused_before_(status_line_paused_time()),
        thread_([this] { work(); }) {}

  ~SearchStatus() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  SearchStatus(const SearchStatus&) = delete;
  SearchStatus& operator=(const SearchStatus&) = delete;

 private:
  void work() {
    try {
      if (!sleep_until(started_ + count_after)) return;
      next_draw_ = started_ + show_after;
      const Clock::time_point count_until = Clock::now() + longest_count;
      total_ = count_candidates(loops_, start_variables_, [&](std::uint64_t) {
        const Clock::time_point now = Clock::now();
        if (now >= next_draw_) draw(now);
        return now < count_until && !stopping();
      });
      while (sleep_until(next_draw_)) draw(Clock::now());
    } catch (const std::exception&) {
      // Out of memory for a line of text: the search goes on without its status.
      close_status_line();
    }
  }

  void draw(Clock::time_point now) {
    const std::uint64_t tried = candidates_taken();
    // The break prompt's time is no search time.
    const Clock::duration searching = now - started_ - (status_line_paused_time() - paused_before_);
    pace_.note(std::chrono::duration<double>(searching).count(), tried);
    SearchProgress progress{tried, total_, std::nullopt};
    if (total_ && tried <= *total_) progress.seconds_left = pace_.seconds_for(*total_ - tried);
    show_status_line(status_text(progress));
    next_draw_ = now + redraw_every;
  }

  // Waits until `time`; false if the status is to end first.
  bool sleep_until(Clock::time_point time) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_until(lock, time, [this] { return stopping_; });
  }

  bool stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  const RunSetup run_;
  const CandidateLoops loops_;
  const Variables start_variables_;
  const Clock::time_point started_;
  const Clock::duration paused_before_;
  // The status thread's own.
  std::optional<std::uint64_t> total_;
  Pace pace_;
  Clock::time_point next_draw_;
  // Tells the status thread to end.
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  // Last, so that it starts once everything above is in place.
  std::thread thread_;
};

// Whichever way the program ends, even by exit() from the break prompt, its destructor stops the
// thread. Besides its own, the thread reads only the console's and the search's counters and
// locks, which have nothing to undo on the way out.
std::optional<SearchStatus> search_status;

}  // namespace

void start_search_status(const RunSetup& run) {
  if (!open_status_line()) return;
  try {
    search_status.emplace(run);
  } catch (const std::exception&) {
    // No thread or no memory for one: the search runs as it would on a pipe.
    close_status_line();
  }
}

void end_search_status() {
  search_status.reset();
  close_status_line();
}

}  // namespace bombsight
