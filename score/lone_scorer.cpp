#include "score/lone_scorer.h"

#include <algorithm>
#include <numeric>

#include "score/core_math.h"

namespace bombsight {
namespace {

// Sum of the bomb weights of the moves from .. until - 1, all before the move count reaches the
// core size (so none of these weights wraps).
std::int64_t weights_between(std::int64_t core_size, std::int64_t from, std::int64_t until) {
  return weight_prefix(core_size - from + 1) - weight_prefix(core_size - until + 1);
}

}  // namespace

// A lone generator, started on cell 0 without loss of generality, bombs cell n * step with move n.
// Its nearest touched cells then lie min over p = 1 .. n of (p * step) mod core_size back and of
// (-p * step) mod core_size forward. Those two minima fall as in the subtractive Euclidean
// algorithm: with the nearest back d_back (reached at p_back) and forward d_forward (at
// p_forward), the next closer cell comes at p_back + p_forward, at a distance d_back - d_forward
// back if d_back is the larger, else d_forward - d_back forward, and a tie means the generator is
// home. Only the smaller of the two decides the gap, and it changes once per division step, so
// the score takes a few sums of weights over whole stretches of moves instead of a simulation.
std::int64_t score_lone(std::int64_t core_size, std::int64_t gap_limit, std::int64_t step) {
  const std::int64_t period = core_size / std::gcd(step, core_size);
  auto gap = [&](std::int64_t nearest) { return std::min(nearest, gap_limit + 1) - 1; };
  // The first bomb falls on an empty core.
  std::uint64_t score =
      static_cast<std::uint64_t>(std::min(core_size - 1, gap_limit) * bomb_weight(core_size, 0));
  std::int64_t from = 1;  // the first move whose nearest distance is not yet counted
  auto count = [&](std::int64_t nearest, std::int64_t until) {
    score += static_cast<std::uint64_t>(gap(nearest)) *
             static_cast<std::uint64_t>(weights_between(core_size, from, until));
    from = until;
  };
  if (period == 1) return static_cast<std::int64_t>(score);
  std::int64_t back = step, back_at = 1;
  std::int64_t forward = core_size - step, forward_at = 1;
  while (back != forward) {
    if (back > forward) {
      const std::int64_t times = (back - 1) / forward;
      back -= times * forward;
      back_at += times * forward_at;
      if (back < forward) count(forward, back_at);
    } else {
      const std::int64_t times = (forward - 1) / back;
      forward -= times * back;
      forward_at += times * back_at;
      if (forward < back) count(back, forward_at);
    }
  }
  count(back, period);
  return static_cast<std::int64_t>(score);
}

}  // namespace bombsight
