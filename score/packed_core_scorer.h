#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "score/candidate_plan.h"
#include "score/future_bound.h"
#include "score/pair_bound.h"
#include "score/pair_worlds.h"
#include "score/score.h"
#include "score/score_limit.h"
#include "score/scoring_tables.h"
#include "score/zeroed_memory.h"

namespace bombsight {

// Simulates candidates of any steps on a bit-packed core, exactly like the cell-by-cell model, and
// gives up on one as soon as a bound on what its bombs can still add shows that it cannot beat
// the limit's threshold. Owns its core, so one per thread; std::bad_alloc from score() when there
// is no memory for it.
class PackedCoreScorer {
 public:
  explicit PackedCoreScorer(const ScoringTables& tables);

  // The candidate's score, or nothing when it is certain not to exceed limit.threshold (only
  // with `bounded`: the bound's sums fit in 64 bits) or the limit was cancelled.
  std::optional<Score> score(const CandidatePlan& plan, const ScoreLimit& limit, bool bounded);

  // Moves simulated since the scorer was made, for the benchmarks: in candidates, and in the pair
  // worlds this scorer made.
  std::int64_t moves_simulated() const { return moves_simulated_; }
  std::int64_t world_moves() const { return world_moves_; }

 private:
  template <bool measured>
  std::optional<Score> simulate_any(const CandidatePlan& plan, const ScoreLimit& limit,
                                    bool bounded, bool paired, const RunMass* run_mass);
  template <std::size_t count, bool measured>
  std::optional<Score> simulate(const CandidatePlan& plan, const ScoreLimit& limit, bool bounded,
                                bool paired, const RunMass* run_mass);
  void unmark(const CandidatePlan& plan, std::int64_t volleys);
  void reserve_core();
  // Sets pair_bound_ up from the worlds of the candidate's pairs, once the reader has started;
  // returns how many worlds serve it, and counts its looks into the worlds' table in `looks`.
  std::int64_t bound_by_pairs(const CandidatePlan& plan, std::int64_t& looks);
  // Tells a candidate of three generators or more to the tally, which is reported now and then.
  void tally(bool control, std::int64_t moves, std::int64_t looks, std::int64_t found,
             std::int64_t summed);

  const ScoringTables& tables_;
  FutureBound future_;
  PairBound pair_bound_;
  PairWorlds* worlds_ = nullptr;  // the run's, once a candidate of three generators asked
  bool worlds_asked_ = false;
  std::unique_ptr<PairWorlds::Reader> reader_;
  static constexpr std::int64_t report_every = 256;
  PairWorlds::Tally tally_;
  std::int64_t tallied_ = 0;
  std::int64_t controls_counted_ = 0;
  std::int64_t moves_simulated_ = 0;
  std::int64_t world_moves_ = 0;
  // The words of a PackedCore, reserved for the first candidate simulated and zeroed by the
  // system, their pages only touched once a candidate needs them; each simulation clears what it
  // marked, so a huge core whose candidates are soon dropped never costs all of its pages.
  struct Free {
    std::size_t words;
    void operator()(std::uint64_t* touched) const {
      release_zeroed(touched, words * sizeof(std::uint64_t));
    }
  };
  std::size_t words_;
  std::unique_ptr<std::uint64_t[], Free> touched_;
};

}  // namespace bombsight
