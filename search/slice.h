#pragma once

#include <cstdint>

namespace bombsight {

// The Kth of N shares of a search's candidates, which a machine of N scores while every one of them
// runs the same loops: blocks of consecutive candidates are dealt out in turn, so that the shares
// cost about the same however a candidate's cost depends on its place. The whole search is the
// slice 1/1.
struct Slice {
  std::uint32_t number = 1;  // K, from 1
  std::uint32_t count = 1;   // N

  friend bool operator==(const Slice&, const Slice&) = default;
};

// Candidates per block dealt out. Every slice of a search and their merge must agree on it, so a
// state records it.
inline constexpr std::uint64_t slice_block = 64;

// Whether the candidate with `index` in the whole search's order falls to `slice`.
constexpr bool in_slice(std::uint64_t index, const Slice& slice) {
  return (index / slice_block) % slice.count == slice.number - 1;
}

// How many of the whole search's first `candidates` candidates fall to `slice`.
constexpr std::uint64_t share_of(std::uint64_t candidates, const Slice& slice) {
  const std::uint64_t round = slice_block * slice.count;
  const std::uint64_t before = slice_block * (slice.number - 1);
  const std::uint64_t rest = candidates % round;
  std::uint64_t in_rest = 0;
  if (rest > before) in_rest = rest - before < slice_block ? rest - before : slice_block;
  return candidates / round * slice_block + in_rest;
}

}  // namespace bombsight
