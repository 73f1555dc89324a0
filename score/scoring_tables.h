#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "score/pair_worlds.h"
#include "score/run_mass.h"

namespace bombsight {

// What fast scoring needs of the core and target sizes, shared by all scorers of a run.
class ScoringTables {
 public:
  // Pair worlds are made as `worlds` says: as a search learns, or in tests as they want.
  ScoringTables(std::int32_t core_size, std::int32_t target_size,
                const PairWorlds::Policy& worlds = {});

  std::int32_t core_size() const { return core_size_; }
  // target_size + 1, but never more than core_size - 1: the widest gap a bomb can find.
  std::int32_t gap_limit() const { return gap_limit_; }
  // Whether upper bounds can be used at all on this core: their sums must stay far inside 64
  // bits.
  bool bounds_usable() const { return bounds_usable_; }
  // The bound on the gaps still to come from empty runs, or nullptr where its tables would grow
  // too large. Made on first use, by whichever scorer needs it first; that one gets
  // std::bad_alloc if there is no memory for it, and every later one nullptr.
  const RunMass* run_mass() const;
  // The worlds of pairs of generators, shared by every scorer, or nullptr where they cannot serve
  // or there is no memory for them. Made on first use.
  PairWorlds* pair_worlds() const;
  // Tells the pair worlds what the loops foresee of their asks, if they serve this core.
  void foresee_pairs(const PairRecurrence& recurrence) const;

 private:
  std::int32_t core_size_;
  std::int32_t gap_limit_;
  bool bounds_usable_ = false;
  mutable std::once_flag run_mass_made_;
  mutable std::unique_ptr<RunMass> run_mass_;
  PairWorlds::Policy worlds_policy_;
  mutable std::once_flag pair_worlds_made_;
  mutable std::unique_ptr<PairWorlds> pair_worlds_;
};

}  // namespace bombsight
