#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "console/diagnostics.h"
#include "expr/compiled_expression.h"
#include "search/generator.h"
#include "search/loop_watch.h"
#include "search/search_observer.h"

namespace bombsight {

// Follows the loops of a run's search, or of its count, for the person at the terminal: a loop
// that never ends or that tries one value is said as a note through the run's Diagnostics, on the
// run's own thread: at once when that thread saw it, else at the search's next checkpoint, which
// the search thread comes to within a twentieth of a second. A text that fails is kept for the
// line that follows "Expression error". Made and said on the run's thread; heard on any.
class LoopNotes final : public LoopWatch, public SearchObserver {
 public:
  LoopNotes(const RunSetup& run, Diagnostics& diagnostics)
      : run_(run), diagnostics_(diagnostics), owner_(std::this_thread::get_id()) {}

  void loop_never_ends(LoopPlace place, std::int32_t value) override;
  void loop_tried_one(LoopPlace place, std::int32_t value) override;
  void text_failed(const ExpressionText& text,
                   const CompiledExpression::DivisionByZero* division) override;

  void candidates_taken(const SearchProgress&) override { say_pending(); }
  void search_finished(const SearchProgress&) override { say_pending(); }

  // Says what another thread saw and is not said yet. The run's thread only.
  void say_pending();

  // The line that names where and why the text that ended the loops failed; empty if none did.
  std::string failure_note() const;

 private:
  void heard(std::string note);

  const RunSetup& run_;
  Diagnostics& diagnostics_;
  const std::thread::id owner_;
  mutable std::mutex mutex_;
  std::string pending_;
  const ExpressionText* failed_ = nullptr;
  std::optional<CompiledExpression::DivisionByZero> division_;
};

}  // namespace bombsight
