#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "search/candidates_taken.h"
#include "search/generator.h"
#include "search/loop_watch.h"
#include "search/search_observer.h"
#include "search/search_point.h"

namespace bombsight {

// How far a search has come: how many candidates' results the table has taken, and where the
// loops stood at the last of them, so that the search can be saved and go on later. The search
// updates it as it takes results, cheaply: it keeps the point of one candidate taken, and finds
// the point of the last one by running the loops on from there when asked. Used on the search's
// own thread only, but for candidates_at_checkpoint(). Through it the search tells its observer
// what happens.
class SearchProgress {
 public:
  // A search from its first candidate, or from the point `from` on, followed by `observer`.
  explicit SearchProgress(const std::optional<SearchPoint>& from = std::nullopt,
                          SearchObserver* observer = nullptr)
      : anchor_(from), start_(from), observer_(observer) {
    if (from) candidates_ = from->candidates;
    at_checkpoint_.set(candidates_);
  }

  // Where the loops start: nullptr for the first candidate.
  const SearchPoint* start() const { return start_ ? &*start_ : nullptr; }
  // Who hears what the search's loops are seen to do (none: nobody).
  LoopWatch* loop_watch() const { return loop_watch_; }
  void watch_loops(LoopWatch* watch) { loop_watch_ = watch; }
  // Candidates taken in the whole search, those before the start among them: the index in
  // enumeration order of the next one.
  std::uint64_t candidates() const { return candidates_; }
  // What candidates() was at the last checkpoint: the one figure that any thread may read, and
  // that the status line counts with.
  std::uint64_t candidates_at_checkpoint() const { return at_checkpoint_.count(); }
  // The point of the last candidate taken; nothing before the first one.
  std::optional<SearchPoint> point(const RunSetup& run) const;

  // The search took the result of a candidate whose loops stood at `variables` and `pairs`.
  void took(const std::array<std::int32_t, 26>& variables, std::span<const Pair> pairs);
  // The search took the result of the candidate that follows the last one taken.
  void took_next() {
    ++candidates_;
    ++ahead_;
  }
  // The search took the results of the candidates before the one numbered `index`, all after
  // the last one taken.
  void took_before(std::uint64_t index) {
    ahead_ += index - candidates_;
    candidates_ = index;
  }
  // The search took the results of every candidate up to the one the loops stood at in `last`.
  void took_through(const SearchPoint& last) {
    candidates_ = last.candidates;
    anchor_ = last;
    ahead_ = 0;
  }

  // Once in a while as results are taken and while they are awaited.
  void checkpoint() {
    at_checkpoint_.set(candidates_);
    if (observer_ != nullptr) observer_->candidates_taken(*this);
  }
  void started() const {
    if (observer_ != nullptr) observer_->search_started(*this);
  }
  void finished() const {
    if (observer_ != nullptr) observer_->search_finished(*this);
  }

 private:
  std::optional<SearchPoint> anchor_;  // a candidate taken, ahead_ candidates before the last
  std::uint64_t ahead_ = 0;
  std::uint64_t candidates_ = 0;
  CandidatesTaken at_checkpoint_;
  std::optional<SearchPoint> start_;
  SearchObserver* observer_;
  LoopWatch* loop_watch_ = nullptr;
};

}  // namespace bombsight
