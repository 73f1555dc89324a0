/*
 * Picks out which of a run's loops have anything to watch, and recognises one that runs for ever
 * by comparing the variables of successive passes that step to the value just tried.
 */
#include "search/loop_watch.h"

#include <cstring>

namespace bombsight {
namespace {

bool is_loop(const ExpressionText& cond, const ExpressionText& step) {
  return std::strcmp(cond.data(), "0") != 0 || std::strcmp(step.data(), "0") != 0;
}

}  // namespace

WatchedLoops::WatchedLoops(const RunSetup& run, LoopWatch& watch, bool resumed) : watch_(watch) {
  for (int g = 0; g < run.generator_count; ++g) {
    const Generator& generator = run.generators[g];
    Loop& offset = loops_[static_cast<std::size_t>(2 * g)];
    Loop& increment = loops_[static_cast<std::size_t>(2 * g + 1)];
    offset.loop = is_loop(generator.offset_cond, generator.offset_step);
    increment.loop = is_loop(generator.increment_cond, generator.increment_step);
    // A resumed loop counts as having had its first pass, so loop_tried_one() is not called for
    // it.
    offset.ran = increment.ran = resumed;
  }
}

// With a=1, a<5, a=a the first pass steps from 1 to 1 and only stores the variables; the second
// finds them equal and tells the watch.
void WatchedLoops::look_at_repeat(std::size_t loop, std::int32_t value, const Variables& vars) {
  Loop& seen = loops_[loop];
  if (seen.repeating && seen.variables == vars) {
    seen.told = true;
    watch_.loop_never_ends(place_of(loop), value);
    return;
  }
  seen.repeating = true;
  seen.variables = vars;
}

}  // namespace bombsight
