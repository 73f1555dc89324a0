#pragma once

#include <cstdint>
#include <string>

namespace bombsight {

// The Kth of N shares of a search's candidates, which a machine of N scores while every one of them
// runs the same loops. The whole search is the slice 1/1.
//
// Candidates are dealt out in blocks of consecutive candidates, a round of N blocks at a time, one
// block of each round to each slice, so that the shares hold the same number of candidates to
// within a block. Within a round the blocks go to the slices in an order that changes from round
// to round: dealt always in the same order, a slice would take the same part of every round, and
// when an inner loop's length divides the round, a step's cost depending on the step, that part
// could cost much more than the others.
struct Slice {
  std::uint32_t number = 1;  // K, from 1
  std::uint32_t count = 1;   // N

  friend bool operator==(const Slice&, const Slice&) = default;
};

// "K/N", as the command line takes it.
inline std::string slice_name(const Slice& slice) {
  return std::to_string(slice.number) + "/" + std::to_string(slice.count);
}

// Candidates per block. Every slice of a search and their merge must agree on it and on the order
// of dealing, so a state records it, and a new way of dealing must come with another block size.
inline constexpr std::uint64_t slice_block = 64;

// Where in round `round` the block of the first slice goes: a fixed mix of the round's number
// (splitmix64's), the same on every machine.
constexpr std::uint64_t round_turn(std::uint64_t round, std::uint32_t count) {
  std::uint64_t z = round + 0x9e3779b97f4a7c15u;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return (z ^ (z >> 31)) % count;
}

// The place within its round of the block that `slice` takes in round `round`.
constexpr std::uint64_t place_in_round(std::uint64_t round, const Slice& slice) {
  return (slice.number - 1 + round_turn(round, slice.count)) % slice.count;
}

// Whether the candidate with `index` in the whole search's order falls to `slice`.
constexpr bool in_slice(std::uint64_t index, const Slice& slice) {
  const std::uint64_t block = index / slice_block;
  return block % slice.count == place_in_round(block / slice.count, slice);
}

// How many of the whole search's first `candidates` candidates fall to `slice`.
constexpr std::uint64_t share_of(std::uint64_t candidates, const Slice& slice) {
  const std::uint64_t round_size = slice_block * slice.count;
  const std::uint64_t rounds = candidates / round_size;
  const std::uint64_t before = slice_block * place_in_round(rounds, slice);
  const std::uint64_t rest = candidates % round_size;
  std::uint64_t in_rest = 0;
  if (rest > before) in_rest = rest - before < slice_block ? rest - before : slice_block;
  return rounds * slice_block + in_rest;
}

}  // namespace bombsight
