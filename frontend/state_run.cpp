/*
 * Rebuilds a run from a state's saved answers and finds the first way in which two runs or two
 * ways of dealing differ. A run is not stored as such: run_of replays the answers through the
 * dialog, so they mean what they meant when typed. The comparisons return text to be put after a
 * name that the caller supplies, and an empty text means no difference.
 */
#include "frontend/state_run.h"

#include <algorithm>
#include <cstring>

#include "frontend/dialog.h"
#include "state/quoted_text.h"
#include "text/loop_answer.h"

namespace bombsight {
namespace {

// A generator's answer as the player could have typed it: one text, or the loop's three.
std::string answer_of(const ExpressionText& start, const ExpressionText& condition,
                      const ExpressionText& step) {
  // The same text serves for the comparison and for the message, so whatever differs is also what
  // the message shows.
  return quoted_text(loop_answer(start.data(), condition.data(), step.data()));
}

}  // namespace

RunSetup run_of(const SearchState& state) {
  // Without an output stream the replay prints no prompts.
  DialogInput replay(state.answers, false);
  return run_dialog(replay, nullptr);
}

std::string answers_difference(const RunSetup& saved, const RunSetup& given) {
  if (given.core_size != saved.core_size) {
    return "the core size is " + std::to_string(given.core_size) + ", not " +
           std::to_string(saved.core_size);
  }
  if (given.target_size != saved.target_size) {
    return "the target size is " + std::to_string(given.target_size) + ", not " +
           std::to_string(saved.target_size);
  }
  // Only generators that both runs have are compared, and before their number is: with 2 given and
  // 3 saved, a changed offset in #2 is reported rather than the missing third.
  for (int n = 0; n < std::min(given.generator_count, saved.generator_count); ++n) {
    const Generator& a = given.generators[n];
    const Generator& b = saved.generators[n];
    const std::string number = "generator #" + std::to_string(n + 1);
    const std::string offset = answer_of(a.offset_init, a.offset_cond, a.offset_step);
    const std::string saved_offset = answer_of(b.offset_init, b.offset_cond, b.offset_step);
    if (offset != saved_offset) return number + "'s offset is " + offset + ", not " + saved_offset;
    const std::string increment = answer_of(a.increment_init, a.increment_cond, a.increment_step);
    const std::string saved_increment =
        answer_of(b.increment_init, b.increment_cond, b.increment_step);
    if (increment != saved_increment) {
      return number + "'s increment is " + increment + ", not " + saved_increment;
    }
  }
  if (given.generator_count != saved.generator_count) {
    return "the number of generators is " + std::to_string(given.generator_count) + ", not " +
           std::to_string(saved.generator_count);
  }
  return "";
}

std::string dealing_difference(const SavedSlice& saved) {
  // The block size decides which candidates fall to a slice, so going on with another size would
  // skip some and try others twice.
  if (saved.block == slice_block) return "";
  return "was cut by another bombsight (blocks of " + std::to_string(saved.block) +
         " candidates; this one deals " + std::to_string(slice_block) + ")";
}

}  // namespace bombsight
