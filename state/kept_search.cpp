#include "state/kept_search.h"

#include <cstdio>
#include <utility>

#include "files/replace_file.h"
#include "state/search_of_state.h"
#include "state/write_state.h"

namespace bombsight {
namespace {

// How often a running search is saved: a save costs a flush to disk, a few milliseconds.
constexpr std::chrono::seconds save_interval{5};

// About a megabyte of a slice's state: a save of them costs a flush to disk and a few milliseconds.
constexpr std::size_t most_arrivals_waiting = 16384;

// How often a save that keeps failing the same way says so again.
constexpr std::chrono::minutes failure_repeat{1};

}  // namespace

KeptSearch::KeptSearch(std::string path, std::vector<std::string> answers, const RunSetup& run,
                       const BestTable& table, const SearchProgress& progress,
                       const SearchClock& clock, Diagnostics& diagnostics,
                       const SearchState* resumed, SliceOfSearch* share)
    : path_(std::move(path)),
      answers_(std::move(answers)),
      run_(run),
      table_(table),
      share_(share),
      progress_(progress),
      clock_(clock),
      diagnostics_(diagnostics),
      last_save_(Clock::now()) {
  if (share_ != nullptr) log_.emplace(path_, resumed != nullptr);
  if (resumed != nullptr) {
    complete_ = resumed->complete;
    milliseconds_before_ = resumed->milliseconds;
    if (complete_) candidates_tried_ = resumed->candidates;
  }
}

void KeptSearch::save_if_due() {
  // A slice whose ranking keeps changing saves sooner, so that the arrivals it holds in memory stay
  // few: a save adds only them. Not after a save that failed, which they outlived: tried again on
  // every batch, a full disk would take the search's time.
  const bool arrivals_waiting =
      !failing_ && share_ != nullptr && share_->arrivals.size() >= most_arrivals_waiting;
  if (arrivals_waiting || Clock::now() - last_save_ >= save_interval) save();
}

std::int64_t KeptSearch::milliseconds() const {
  return milliseconds_before_ + clock_.milliseconds();
}

void KeptSearch::save() {
  const SearchState state = state_of_search(
      answers_, run_, table_, progress_, {complete_, candidates_tried(), milliseconds()}, share_);
  std::string why;
  if (share_ != nullptr) {
    why = log_->save(state, saved_rows_of(share_->arrivals, run_.generator_count));
    // Saved, they need no more memory; not saved, they go with the next save.
    if (why.empty()) share_->arrivals.clear();
  } else {
    why = write_whole_file(path_, write_state(state));
  }
  last_save_ = Clock::now();
  failing_ = !why.empty();
  if (!failing_) {
    failure_said_.clear();
    return;
  }
  if (why == failure_said_ && last_save_ - said_at_ < failure_repeat) return;
  failure_said_ = why;
  said_at_ = last_save_;
  diagnostics_.line("bombsight: cannot save the search in " + path_ + ": " + why + "\n");
}

void KeptSearch::search_finished(const SearchProgress& progress) {
  complete_ = true;
  candidates_tried_ = progress.candidates();
  save();
}

}  // namespace bombsight
