#pragma once

#include <optional>
#include <string>

#include "console/diagnostics.h"
#include "expr/compiled_expression.h"
#include "search/generator.h"
#include "search/loop_watch.h"

namespace bombsight {

// Follows the loops of a run's search, or of its count, for the person at the terminal: a loop
// that never ends or that tries one value is said at once, through the run's Diagnostics, as a
// note; a text that fails is kept for the line that follows "Expression error".
class LoopNotes final : public LoopWatch {
 public:
  LoopNotes(const RunSetup& run, Diagnostics& diagnostics) : run_(run), diagnostics_(diagnostics) {}

  void loop_never_ends(LoopPlace place, std::int32_t value) override;
  void loop_tried_one(LoopPlace place, std::int32_t value) override;
  void text_failed(const ExpressionText& text,
                   const CompiledExpression::DivisionByZero* division) override;

  // The line that names where and why the text that ended the loops failed; empty if none did.
  std::string failure_note() const;

 private:
  const RunSetup& run_;
  Diagnostics& diagnostics_;
  const ExpressionText* failed_ = nullptr;
  std::optional<CompiledExpression::DivisionByZero> division_;
};

}  // namespace bombsight
