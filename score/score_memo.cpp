#include "score/score_memo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "score/core_math.h"
#include "score/zeroed_memory.h"

namespace bombsight {
namespace {

enum : std::int32_t { entry_empty, entry_scored, entry_cut };

// Where an entry keeps its score, in two halves, and its key; its state comes first.
constexpr std::size_t score_at = 1;
constexpr std::size_t key_at = score_at + sizeof(Score) / sizeof(std::int32_t);

constexpr std::size_t first_buckets = 256;
constexpr std::size_t most_bytes = std::size_t{32} << 20;

std::uint64_t hash_of(std::span<const std::int32_t> key) {
  std::uint64_t hash = 0x9e3779b97f4a7c15u;
  for (std::int32_t value : key) {
    hash = (hash ^ static_cast<std::uint32_t>(value)) * 0xff51afd7ed558ccdu;
    hash ^= hash >> 32;
  }
  return hash;
}

}  // namespace

ScoreMemo::ScoreMemo(std::int32_t core_size, int generator_count)
    : core_size_(core_size),
      key_size_(2 * static_cast<std::size_t>(generator_count)),
      stride_(key_at + key_size_),
      max_buckets_(std::bit_floor(most_bytes / (bucket_entries * stride_ * sizeof(std::int32_t)))) {
  const std::size_t bytes = max_buckets_ * bucket_entries * stride_ * sizeof(std::int32_t);
  void* memory = reserve_zeroed(bytes);
  if (memory == nullptr) throw std::bad_alloc();
  table_ = {static_cast<std::int32_t*>(memory), Unmap{bytes}};
  mask_ = std::min(first_buckets, max_buckets_) - 1;
}

void ScoreMemo::Unmap::operator()(std::int32_t* table) const { release_zeroed(table, bytes); }

ScoreMemo::Key ScoreMemo::key_of(std::span<const Pair> pairs) const {
  // The key and its mirror image; the smaller one stands for both. Values before the first one
  // that differs from its mirror are their own mirrors, so mirroring from there on is enough.
  Key key;
  bool mirror = false, decided = false;
  for (std::size_t g = 0; g < pairs.size(); ++g) {
    for (std::size_t half = 0; half < 2; ++half) {
      const auto value = static_cast<std::int32_t>(
          reduce_into_core(half == 0 ? pairs[g].offset : pairs[g].increment, core_size_));
      const std::int32_t mirrored = value == 0 ? 0 : core_size_ - value;
      if (!decided && value != mirrored) {
        mirror = mirrored < value;
        decided = true;
      }
      key.values[2 * g + half] = mirror ? mirrored : value;
    }
  }
  key.hash = hash_of(std::span(key.values).first(key_size_));
  return key;
}

std::int32_t* ScoreMemo::match(std::int32_t* bucket, const Key& key) const {
  for (std::size_t i = 0; i < bucket_entries; ++i) {
    std::int32_t* entry = bucket + i * stride_;
    if (entry[0] != entry_empty &&
        std::equal(entry + key_at, entry + key_at + key_size_, key.values.begin())) {
      return entry;
    }
  }
  return nullptr;
}

bool ScoreMemo::find(const Key& key, Result& result) const {
  const std::int32_t* found = match(bucket(key.hash), key);
  if (found == nullptr) return false;
  if (found[0] == entry_cut) {
    result.reset();
  } else {
    Score score;
    std::memcpy(&score, found + score_at, sizeof score);
    result = score;
  }
  return true;
}

void ScoreMemo::remember(const Key& key, Result result) {
  std::int32_t* entry = match(bucket(key.hash), key);
  if (entry == nullptr) {
    // Kept at most half full while it may grow, so that few results are lost.
    if (++stored_ * 2 > (mask_ + 1) * bucket_entries && mask_ + 1 < max_buckets_) grow();
    std::int32_t* home = bucket(key.hash);
    // An empty entry if there is one, else one chosen by the hash makes room.
    entry = home + ((key.hash >> 60) % bucket_entries) * stride_;
    for (std::size_t i = 0; i < bucket_entries; ++i) {
      if (home[i * stride_] == entry_empty) {
        entry = home + i * stride_;
        break;
      }
    }
    std::copy(key.values.begin(), key.values.begin() + key_size_, entry + key_at);
  }
  entry[0] = result ? entry_scored : entry_cut;
  const Score score = result.value_or(0);
  std::memcpy(entry + score_at, &score, sizeof score);
}

// Doubles the table in place: an entry either stays in its bucket or moves to the same place in
// the new half, depending on the next bit of its hash.
void ScoreMemo::grow() {
  const std::size_t half = mask_ + 1;
  mask_ = 2 * half - 1;
  const std::size_t bucket_values = bucket_entries * stride_;
  for (std::size_t b = 0; b < half; ++b) {
    for (std::size_t i = 0; i < bucket_entries; ++i) {
      std::int32_t* old = &table_[b * bucket_values + i * stride_];
      if (old[0] == entry_empty) continue;
      const std::uint64_t hash = hash_of(std::span<const std::int32_t>(old + key_at, key_size_));
      if ((hash & half) == 0) continue;
      std::copy(old, old + stride_, &table_[(b + half) * bucket_values + i * stride_]);
      old[0] = entry_empty;
    }
  }
}

}  // namespace bombsight
