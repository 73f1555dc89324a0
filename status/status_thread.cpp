#include "status/status_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "expr/evaluate.h"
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

// The threads of the status line and what they use: a copy of the run, so that they depend on
// nothing that could end before they do, and the loops compiled from it on the search thread. The
// count runs on a thread of its own, so that neither it nor the drawing waits for the other: a
// slow terminal must not hold the count up.
}  // namespace

class SearchStatus {
 public:
  SearchStatus(StatusLine& line, const RunSetup& run, const SearchClock& clock,
               const SearchProgress& progress, const Slice& slice)
      : line_(line),
        run_(run),
        clock_(clock),
        progress_(progress),
        slice_(slice),
        loops_(run_),
        started_(Clock::now()),
        spent_before_(clock.spent(started_)) {
    // From the start, so that the first line drawn can tell the time left.
    pace_.note(0, tried());
    counter_ = std::thread([this] { count(); });
    try {
      drawer_ = std::thread([this] { draw(); });
    } catch (...) {
      stop();
      throw;
    }
  }

  ~SearchStatus() { stop(); }

  SearchStatus(const SearchStatus&) = delete;
  SearchStatus& operator=(const SearchStatus&) = delete;

 private:
  void count() {
    try {
      if (!sleep_until(started_ + count_after)) return;
      const Clock::time_point count_until = Clock::now() + longest_count;
      // From the search's first candidate, whose loops start with every variable 0.
      const std::optional<std::uint64_t> total = count_candidates(
          loops_, Variables{},
          [&](std::uint64_t) { return Clock::now() < count_until && !stopping(); });
      if (total) {
        total_ = *total;
        counted_.store(true, std::memory_order_release);
      }
    } catch (const std::exception&) {
      // No memory to count with: the line goes on without a total.
    }
  }

  void draw() {
    try {
      for (Clock::time_point next = started_ + show_after; sleep_until(next);) {
        const Clock::time_point now = Clock::now();
        line_.show(status_text(figures(now)));
        next = now + redraw_every;
      }
    } catch (const std::exception&) {
      // Out of memory for a line of text: the search goes on without its status.
      line_.close();
    }
  }

  StatusFigures figures(Clock::time_point now) {
    const std::uint64_t tried = this->tried();
    // The run's clock leaves out the break prompt's time.
    const Clock::duration searching = clock_.spent(now) - spent_before_;
    pace_.note(std::chrono::duration<double>(searching).count(), tried);
    StatusFigures figures{tried, std::nullopt, std::nullopt};
    if (counted_.load(std::memory_order_acquire)) {
      const std::uint64_t total = share_of(total_, slice_);
      figures.total = total;
      if (tried <= total) figures.seconds_left = pace_.seconds_for(total - tried);
    }
    return figures;
  }

  // The candidates of the share tried so far.
  std::uint64_t tried() const { return share_of(progress_.candidates_at_checkpoint(), slice_); }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (drawer_.joinable()) drawer_.join();
    if (counter_.joinable()) counter_.join();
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

  StatusLine& line_;
  const RunSetup run_;
  const SearchClock& clock_;
  // Read for candidates_at_checkpoint() alone, which any thread may read.
  const SearchProgress& progress_;
  const Slice slice_;
  const CandidateLoops loops_;
  const Clock::time_point started_;
  const Clock::duration spent_before_;
  // The count's, handed over once by counted_.
  std::uint64_t total_ = 0;
  std::atomic<bool> counted_ = false;
  // The drawing thread's own.
  Pace pace_;
  // Tells the threads to end.
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  // Started once everything above is in place.
  std::thread counter_;
  std::thread drawer_;
};

SearchStatusLine::SearchStatusLine(StatusLine& line, const RunSetup& run, const SearchClock& clock,
                                   const Slice& slice)
    : line_(line), run_(run), clock_(clock), slice_(slice) {}

SearchStatusLine::~SearchStatusLine() { stop(); }

void SearchStatusLine::search_started(const SearchProgress& progress) {
  if (status_ || !line_.open()) return;
  try {
    status_ = std::make_unique<SearchStatus>(line_, run_, clock_, progress, slice_);
  } catch (const std::exception&) {
    // No thread or no memory for one: the search runs as it would on a pipe.
    line_.close();
  }
}

void SearchStatusLine::stop() {
  status_.reset();
  line_.close();
}

}  // namespace bombsight
