#pragma once

#include <algorithm>
#include <cstdint>

#include "score/score.h"

namespace bombsight {

// `value` as a cell of the core: its remainder modulo core_size, taken in 0 .. core_size - 1 also
// for negative values.
inline std::int64_t reduce_into_core(std::int64_t value, std::int64_t core_size) {
  if (value >= 0 && value < core_size) return value;  // the usual case, without a division
  const std::int64_t cell = value % core_size;
  return cell < 0 ? cell + core_size : cell;
}

// The weight of a bomb after `moves` moves: (core_size - moves) >> 8, rounded toward minus
// infinity.
inline Score bomb_weight(std::int64_t core_size, std::int64_t moves) {
  return (core_size - moves) >> 8;
}

// How many volleys of `generators` moves each begin with a move that still weighs something:
// volley n's first move comes after n * generators moves.
inline std::int64_t volleys_weighed(std::int64_t core_size, std::int64_t generators) {
  return core_size >= 256 ? (core_size - 256) / generators + 1 : 0;
}

// Sum of floor(x / 256) over x = 0 .. n - 1.
inline std::int64_t weight_prefix(std::int64_t n) {
  const std::int64_t q = n >> 8;
  const std::int64_t r = n & 255;
  return 256 * (q * (q - 1) / 2) + q * r;
}

// Sum of the positive bomb weights over the moves m .. m + n - 1. The weights never grow from one
// move to the next.
inline std::int64_t positive_weights(std::int64_t core_size, std::int64_t m, std::int64_t n) {
  const std::int64_t high = core_size - m;
  const std::int64_t low = std::max<std::int64_t>(core_size - m - n + 1, 0);
  if (high < 256 || n <= 0) return 0;
  return weight_prefix(high + 1) - weight_prefix(low);
}

}  // namespace bombsight
