#include "frontend/loop_notes.h"

#include "frontend/answer_notes.h"

namespace bombsight {

void LoopNotes::loop_never_ends(LoopPlace place, std::int32_t value) {
  diagnostics_.note(endless_loop_note(place, run_.generators[place.generator], value));
}

void LoopNotes::loop_tried_one(LoopPlace place, std::int32_t value) {
  diagnostics_.note(one_value_note(place, run_.generators[place.generator], value));
}

void LoopNotes::text_failed(const ExpressionText& text,
                            const CompiledExpression::DivisionByZero* division) {
  failed_ = &text;
  division_.reset();
  if (division != nullptr) division_ = *division;
}

std::string LoopNotes::failure_note() const {
  if (failed_ == nullptr) return {};
  return expression_error_note(run_, *failed_, division_ ? &*division_ : nullptr);
}

}  // namespace bombsight
