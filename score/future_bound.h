#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "score/candidate_plan.h"
#include "score/score.h"

namespace bombsight {

// An upper bound on what a candidate's bombs from a given volley on can still add to its score.
// Each generator's gaps are capped by the gap limit and by the distance to its own nearest
// earlier cell, which is known for every move in advance; the gaps of all bombs to come may be
// capped in total as well. The weights never grow, so the most the capped gaps can yield is to
// spend the total on the earliest moves first, each up to its cap. Negative weights only lower a
// score and count as 0.
class FutureBound {
 public:
  // Total gaps, in units of 2^mass_shift, that stand for no limit at all.
  static constexpr std::int64_t unlimited = std::int64_t{1} << 60;

  // Bounds serve only candidates whose gap limit times the sum of their weights, for all
  // generators together, stays below this, so that no sum of the bound leaves 64 bits. No such
  // candidate can gain as much.
  static constexpr double most_gained = 0x1p59;

  // A bound for the candidates of one run: on a core of `core_size` cells, with gaps up to
  // `gap_limit`, and total gaps in units of 2^mass_shift.
  FutureBound(std::int64_t core_size, std::int64_t gap_limit, int mass_shift);

  // Sets the bound up for `plan`.
  void prepare(const CandidatePlan& plan);

  // Whether a candidate with `score` so far cannot end above `threshold`, when the bombs of
  // volleys `volley` .. end can add gaps summing to at most `mass` (in units of 2^mass_shift).
  // Calls must come with volleys that never decrease.
  bool cannot_beat(std::int64_t volley, std::int64_t mass, Score score, Score threshold);

 private:
  // Volleys from `from` to the next stretch's `from` have caps summing to `caps` each.
  struct Stretch {
    std::int64_t from;
    std::int64_t caps;
    std::int64_t mass_before;   // the caps of all earlier stretches, in units of 2^mass_shift
    std::int64_t value_before;  // their value, times the number of generators
    double per_volley;          // 1 / (caps in units of 2^mass_shift): volleys a unit of mass buys
  };

  // The stretches of the candidates whose generators move by `steps`: nothing else decides them.
  // Searches meet the same steps again and again with other offsets, so they are kept.
  struct Timeline {
    std::int64_t generators = 0;  // none while unused
    std::array<std::int64_t, max_generators> steps{};
    std::vector<Stretch> stretches;  // the last one only marks the end
  };

  void build(Timeline& timeline, const CandidatePlan& plan) const;
  // The most the bombs of volleys `volley` .. end can add, times the number of generators; or,
  // once that is certain to exceed `ceiling`, some value above it.
  std::int64_t most_from(std::int64_t volley, std::int64_t mass, std::int64_t ceiling);
  // Times the number of generators: an upper bound on the sum of the volley weights over
  // volleys from .. until - 1, each counted for every generator.
  std::int64_t weights(std::int64_t from, std::int64_t until) const;

  std::int64_t core_size_;
  std::int64_t gap_limit_;
  int mass_shift_;
  std::int64_t generators_ = 0;
  std::vector<Timeline> timelines_;
  const std::vector<Stretch>* stretches_ = nullptr;  // the current candidate's
  std::size_t cursor_ = 0;
};

}  // namespace bombsight
