/*
 * Notes which offsets and increments the later generators have been handed, then tests a
 * candidate's negated values against those notes to guess whether its mirror image is still to
 * come.
 */
#include "search/mirror_guess.h"

#include "score/core_math.h"

namespace bombsight {

MirrorGuess::MirrorGuess(std::int32_t core_size) : core_size_(core_size) {}

std::uint32_t MirrorGuess::cell_of(std::int32_t value) const {
  return static_cast<std::uint32_t>(reduce_into_core(value, core_size_));
}

void MirrorGuess::note_handed_out(std::span<const Pair> pairs) {
  // Generator 0 has no slot; generator 1 uses slots 0 and 1, generator 2 slots 2 and 3.
  for (std::size_t g = 1; g < pairs.size(); ++g) {
    handed_out_[2 * g - 2].add(cell_of(pairs[g].offset));
    handed_out_[2 * g - 1].add(cell_of(pairs[g].increment));
  }
}

bool MirrorGuess::mirror_may_come(std::span<const Pair> pairs) const {
  const std::uint32_t first = first_step(pairs);
  auto negated_seen = [&](std::size_t slot, std::int32_t value) {
    const std::uint32_t cell = cell_of(value);
    // In a core of 8000, cell 100 passes if this slot may hold 7900, or if the first step is also
    // 100.
    return cell == first || handed_out_[slot].may_hold(negated(cell));
  };
  for (std::size_t g = 1; g < pairs.size(); ++g) {
    if (!negated_seen(2 * g - 2, pairs[g].offset) || !negated_seen(2 * g - 1, pairs[g].increment)) {
      return false;
    }
  }
  return true;
}

}  // namespace bombsight
