#pragma once

#include <cstdint>

namespace bombsight {

// How near a lone generator comes to its own earlier cells. Started on cell 0 without loss of
// generality, it stands on n * step after n moves, and the cells it touched before lie
// (p * step) mod core_size back and (-p * step) mod core_size forward for p = 1 .. n. The nearest
// of each side falls as in the subtractive Euclidean algorithm: with the nearest back d_back
// (reached at p_back) and forward d_forward (at p_forward), the next closer cell comes at
// p_back + p_forward, at a distance d_back - d_forward back if d_back is the larger, else
// d_forward - d_back forward, and a tie means the generator is home. The nearer of the two sides
// therefore changes once per division step.
//
// Calls visit(nearest, from, until) for consecutive stretches of moves, from move 1 up to
// `period` (the generator is back on its start after that many moves): during moves
// from .. until - 1 its nearest earlier cell lies `nearest` cells away. `step` lies in
// 1 .. core_size - 1, and period is core_size / gcd(step, core_size).
template <class Visit>
void for_each_own_distance(std::int64_t core_size, std::int64_t step, std::int64_t period,
                           Visit&& visit) {
  if (period <= 1) return;
  std::int64_t from = 1;
  auto until = [&](std::int64_t nearest, std::int64_t end) {
    visit(nearest, from, end);
    from = end;
  };
  std::int64_t back = step, back_at = 1;
  std::int64_t forward = core_size - step, forward_at = 1;
  while (back != forward) {
    if (back > forward) {
      const std::int64_t times = (back - 1) / forward;
      back -= times * forward;
      back_at += times * forward_at;
      if (back < forward) until(forward, back_at);
    } else {
      const std::int64_t times = (forward - 1) / back;
      forward -= times * back;
      forward_at += times * back_at;
      if (forward < back) until(back, forward_at);
    }
  }
  until(back, period);
}

}  // namespace bombsight
