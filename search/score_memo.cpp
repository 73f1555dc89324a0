/*
 * Keeps results in a direct-mapped table: a candidate's pairs become a reduced, mirror-free key,
 * the key hashes to one slot, and the slot holds the key, a state and a score. Both find() and
 * remember() go through locate(), which leaves the key in the shared buffer key_, so one memo
 * serves one thread at a time.
 */
#include "search/score_memo.h"

#include <algorithm>
#include <bit>

namespace bombsight {
namespace {

enum : std::uint8_t { entry_empty, entry_scored, entry_cut };

// About 32 MiB at most, whatever the number of generators.
constexpr std::size_t memo_bytes = std::size_t{32} << 20;

std::int32_t reduce(std::int32_t value, std::int32_t core_size) {
  // C++ remainders keep the sign: in a core of 8000, -3 gives -3 here and 7997 after the
  // correction.
  const std::int64_t cell = std::int64_t{value} % core_size;
  return static_cast<std::int32_t>(cell < 0 ? cell + core_size : cell);
}

}  // namespace

ScoreMemo::ScoreMemo(std::int32_t core_size, int generator_count)
    : core_size_(core_size), key_size_(2 * static_cast<std::size_t>(generator_count)) {
  const std::size_t entry_bytes = key_size_ * sizeof(std::int32_t) + sizeof(std::int32_t) + 1;
  // A power of two lets locate() mask the hash instead of dividing. One generator takes 13 bytes
  // an entry, which gives 2097152 entries.
  const std::size_t entries = std::bit_floor(memo_bytes / entry_bytes);
  mask_ = entries - 1;
  keys_.resize(entries * key_size_);
  scores_.resize(entries);
  states_.resize(entries, entry_empty);
  key_.resize(key_size_);
}

std::size_t ScoreMemo::locate(std::span<const Pair> pairs) {
  // The key and its mirror image; the smaller one stands for both.
  std::vector<std::int32_t>& key = key_;
  bool mirror_smaller = false, decided = false;
  for (std::size_t g = 0; g < pairs.size(); ++g) {
    for (int half = 0; half < 2; ++half) {
      const std::int32_t value =
          reduce(half == 0 ? pairs[g].offset : pairs[g].increment, core_size_);
      const std::int32_t mirrored = value == 0 ? 0 : core_size_ - value;
      // The first value that differs from its mirror decides. In a core of 8000, offset 0 leaves
      // it open, then increment 7996 against 4 picks the mirror, so the key is 0, 4.
      if (!decided && value != mirrored) {
        mirror_smaller = mirrored < value;
        decided = true;
      }
      key[2 * g + static_cast<std::size_t>(half)] = value;
      if (decided && mirror_smaller) key[2 * g + static_cast<std::size_t>(half)] = mirrored;
    }
  }
  // Once decided, the whole key is mirrored; the values before the decision were their own
  // mirrors, so mirroring them changes nothing.
  std::uint64_t hash = 0x9e3779b97f4a7c15u;
  for (std::int32_t value : key) {
    hash = (hash ^ static_cast<std::uint32_t>(value)) * 0xff51afd7ed558ccdu;
    hash ^= hash >> 29;
  }
  return static_cast<std::size_t>(hash) & mask_;
}

bool ScoreMemo::find(std::span<const Pair> pairs, Result& result) {
  const std::size_t slot = locate(pairs);
  // Different keys can share a slot, so the whole key must match before its result counts.
  if (states_[slot] == entry_empty ||
      !std::equal(key_.begin(), key_.end(), keys_.begin() + slot * key_size_)) {
    return false;
  }
  result = states_[slot] == entry_cut ? Result() : Result(scores_[slot]);
  return true;
}

void ScoreMemo::remember(std::span<const Pair> pairs, Result result) {
  const std::size_t slot = locate(pairs);
  std::copy(key_.begin(), key_.end(), keys_.begin() + slot * key_size_);
  states_[slot] = result ? entry_scored : entry_cut;
  // A cut stores 0 here too; only the state tells it from a real score of 0.
  scores_[slot] = result.value_or(0);
}

}  // namespace bombsight
