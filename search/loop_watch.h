#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "expr/compiled_expression.h"
#include "expr/evaluate.h"
#include "search/generator.h"

namespace bombsight {

// One loop of a run: generator `generator`'s (0 the first) offset loop or increment loop.
struct LoopPlace {
  int generator = 0;
  bool increment = false;
};

// Hears what a search's loops are seen to do, in their order: what a player who wrote them would
// want to know. Each loop is told of once at most for each. The loops of a search run on whichever
// thread takes their next chunk, one thread at a time, so a watch may be called on any of them.
class LoopWatch {
 public:
  // The loop stepped to `value`, the value it had just tried, with every variable as it was
  // then, twice in a row: it tries it for ever.
  virtual void loop_never_ends(LoopPlace, std::int32_t value) = 0;
  // The first time the loop ran, its condition did not hold after its first step: it tried its
  // init's `value` alone. Only a loop of three texts is told of.
  virtual void loop_tried_one(LoopPlace, std::int32_t value) = 0;
  // `text` failed to evaluate, and the loops end there; with a division by zero, where in it.
  virtual void text_failed(const ExpressionText& text,
                           const CompiledExpression::DivisionByZero* division) = 0;

 protected:
  ~LoopWatch() = default;
};

// What the loops of one search have been seen to do, kept from one run of them to the next (a
// search runs them a chunk at a time, each going on where the last stopped), and the watch it
// tells. The loops run the same from the same variables, so a loop whose step comes back to the
// value it has just tried, the variables as they were the pass before, runs for ever: that is
// told from what was seen, never guessed.
class WatchedLoops {
 public:
  // For the loops of `run`; `resumed` if they go on from a point, having run before.
  WatchedLoops(const RunSetup& run, LoopWatch& watch, bool resumed);

  // Whether loop `loop` (2 × generator for its offset loop, one more for its increment loop) has
  // anything to be seen: a single value, its condition and step "0", tries its value once.
  bool watched(std::size_t loop) const { return loops_[loop].loop; }

  // After a pass of `loop` that tried `tried`, stepped to `now` and found its condition
  // `condition`, the variables being `vars`; `first_pass` if the loop was just entered. Most
  // passes step on, and cost a comparison.
  void look_at_pass(std::size_t loop, bool first_pass, std::int32_t tried, std::int32_t now,
                    std::int32_t condition, const Variables& vars) {
    Loop& seen = loops_[loop];
    if (first_pass && !seen.ran) [[unlikely]] {
      seen.ran = true;
      if (condition == 0) watch_.loop_tried_one(place_of(loop), tried);
    }
    // A loop ends with its condition 0, so a loop entered again starts with nothing repeating.
    if (now != tried || condition == 0 || seen.told) [[likely]] {
      seen.repeating = false;
      return;
    }
    look_at_repeat(loop, now, vars);
  }

  void text_failed(const ExpressionText& text, const CompiledExpression::DivisionByZero* division) {
    watch_.text_failed(text, division);
  }

 private:
  struct Loop {
    bool loop = false;       // three texts, not a single value
    bool ran = false;        // a pass has run
    bool repeating = false;  // the last pass stepped to the value it had tried, `variables` then
    bool told = false;       // told of as never ending
    Variables variables{};
  };

  static LoopPlace place_of(std::size_t loop) {
    return {static_cast<int>(loop / 2), loop % 2 == 1};
  }
  void look_at_repeat(std::size_t loop, std::int32_t value, const Variables& vars);

  LoopWatch& watch_;
  std::array<Loop, 2 * max_generators> loops_{};
};

}  // namespace bombsight
