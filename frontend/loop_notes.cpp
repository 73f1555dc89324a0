/*
 * Turns what is seen of a run's loops into notes. A note joins one pending string under the mutex;
 * on the owner's thread heard() says it at once, elsewhere it waits for say_pending().
 */
#include "frontend/loop_notes.h"

#include <utility>

#include "frontend/answer_notes.h"

namespace bombsight {

void LoopNotes::loop_never_ends(LoopPlace place, std::int32_t value) {
  heard(endless_loop_note(place, run_.generators[place.generator], value));
}

void LoopNotes::loop_tried_one(LoopPlace place, std::int32_t value) {
  heard(one_value_note(place, run_.generators[place.generator], value));
}

void LoopNotes::heard(std::string note) {
  {
    std::lock_guard lock(mutex_);
    pending_ += note;
  }
  if (std::this_thread::get_id() == owner_) say_pending();
}

void LoopNotes::say_pending() {
  std::string notes;
  {
    std::lock_guard lock(mutex_);
    // Emptied under the lock but said after its release, so a slow write holds up no thread with a
    // note to add.
    notes = std::exchange(pending_, {});
  }
  if (!notes.empty()) diagnostics_.note(notes);
}

void LoopNotes::text_failed(const ExpressionText& text,
                            const CompiledExpression::DivisionByZero* division) {
  std::lock_guard lock(mutex_);
  // Keeps the address, not a copy: the text must outlive the call to failure_note().
  failed_ = &text;
  division_.reset();
  if (division != nullptr) division_ = *division;
}

std::string LoopNotes::failure_note() const {
  std::lock_guard lock(mutex_);
  if (failed_ == nullptr) return {};
  return expression_error_note(run_, *failed_, division_ ? &*division_ : nullptr);
}

}  // namespace bombsight
