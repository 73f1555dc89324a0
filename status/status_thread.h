#pragma once

#include <cstdint>
#include <memory>

#include "console/status_line.h"
#include "search/generator.h"
#include "search/search_clock.h"
#include "search/search_progress.h"
#include "search/slice.h"

namespace bombsight {

// The status line of a search: how far it has come and how long it will take, redrawn a few times a
// second on a thread of its own once the search has run for a second. That thread also counts the
// run's candidates, by running its loops without scoring them. Where standard error is no
// terminal, or standard output a pipe, nothing of it happens.

// Follows the search, whose start and end it is told of; reads the run's clock for the pace, and
// draws on the run's `line`. Its threads end, the line erased, at the search's end, at stop() or
// with it.
class SearchStatusLine final : public SearchObserver {
 public:
  // A slice's line counts its own share of the candidates.
  SearchStatusLine(StatusLine& line, const RunSetup& run, const SearchClock& clock,
                   const Slice& slice = {});
  ~SearchStatusLine();
  SearchStatusLine(const SearchStatusLine&) = delete;
  SearchStatusLine& operator=(const SearchStatusLine&) = delete;

  // Starts it on the search thread. A search continued from a saved state counts the candidates it
  // had tried already.
  void search_started(const SearchProgress& progress) override;
  void search_finished(const SearchProgress&) override { stop(); }
  void stop();

 private:
  StatusLine& line_;
  const RunSetup& run_;
  const SearchClock& clock_;
  const Slice slice_;
  std::unique_ptr<class SearchStatus> status_;
};

}  // namespace bombsight
