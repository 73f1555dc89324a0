#pragma once

#include <cstdint>

namespace bombsight {

// A candidate's score, as every scorer computes it and the memo and the results table keep it.
// Bomb weights and move counts are computed in the same width. One type for every core size:
// scoring in 64 bits costs the small cores nothing measurable, and a single type leaves no place
// where two widths could meet.
//
// Why 64 bits are exact on every core of N cells, N up to 2^31 - 1:
// - The gaps of one simulation add up to at most (N - 1) + ((N - 1) / 2) * log2(N - 1). The first
//   cell touched leaves one empty run of N - 1 cells, and its bomb's gap is at most that. Every
//   later cell is touched (marked pending) inside an empty run of L cells, which it splits into
//   runs of a and b cells, a + b = L - 1; its bomb, whenever it falls, finds a gap of at most
//   min(a, b), as runs only shrink. With f(L) = (L / 2) * log2(L), min(a, b) + f(a) + f(b) <=
//   f(a + b) (the binary entropy H(t) is at least 2t for t <= 1/2), so the splits of a run of L
//   cells add up to at most f(L).
// - A weight is (N - moves) >> 8. It is at most N / 256, and as a simulation of ten generators
//   ends after at most 10 * (N - 1) + 1 moves, it is at least -9 * N / 256 - 1.
// So for N up to 2^31 - 1 the gaps add up to less than 2^35.1 and no weight exceeds 2^26.2 in
// size: every partial sum of a score lies within +-2^61.3, and move counts stay below 2^35.
//
// On cores of up to 65,535 cells no score comes near 2^31: the gaps add up to less than
// 9 * 65,535 = 589,815 (log2 stays below 16) and weights lie between -2,305 and 255, so no partial
// sum passes 1.36 * 10^9 in size. There a score is what a 32-bit sum would give, and a run prints
// the same bytes as one that scored in 32 bits.
using Score = std::int64_t;

}  // namespace bombsight
