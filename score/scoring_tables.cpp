#include "score/scoring_tables.h"

#include <algorithm>
#include <new>

namespace bombsight {
namespace {

// Bounds are kept only for cores whose bound arithmetic stays far inside 64 bits.
constexpr std::int64_t largest_bounded_core = std::int64_t{1} << 24;

}  // namespace

ScoringTables::ScoringTables(std::int32_t core_size, std::int32_t target_size,
                             const PairWorlds::Policy& worlds)
    : core_size_(core_size),
      gap_limit_(static_cast<std::int32_t>(std::min<std::int64_t>(
          std::int64_t{target_size} + 1, std::max<std::int64_t>(core_size - 1, 0)))),
      bounds_usable_(core_size <= largest_bounded_core && gap_limit_ > 0),
      worlds_policy_(worlds) {}

const RunMass* ScoringTables::run_mass() const {
  if (!bounds_usable_ || gap_limit_ > RunMass::largest_gap_limit) return nullptr;
  // Nothing may be thrown through call_once: the C library's once-routine would need memory to
  // unwind it, and memory is what ran out. The failure is thrown after it; the bound then stays
  // missing for everyone else, which costs speed only.
  bool out_of_memory = false;
  std::call_once(run_mass_made_, [this, &out_of_memory] {
    try {
      run_mass_ = std::make_unique<RunMass>(core_size_, gap_limit_);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    }
  });
  if (out_of_memory) throw std::bad_alloc();
  return run_mass_.get();
}

PairWorlds* ScoringTables::pair_worlds() const {
  if (!bounds_usable_ || !PairWorlds::usable(core_size_, gap_limit_)) return nullptr;
  // Worlds only make a search quicker: without memory for their tables there are none.
  std::call_once(pair_worlds_made_, [this] {
    try {
      pair_worlds_ = std::make_unique<PairWorlds>(core_size_, gap_limit_, worlds_policy_);
    } catch (const std::bad_alloc&) {
    }
  });
  return pair_worlds_.get();
}

void ScoringTables::foresee_pairs(const PairRecurrence& recurrence) const {
  if (PairWorlds* worlds = pair_worlds()) worlds->foresee(recurrence);
}

}  // namespace bombsight
