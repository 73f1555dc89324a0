#include "score/score_memo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "score/core_math.h"

namespace bombsight {
namespace {

enum : std::uint32_t { entry_empty, entry_scored, entry_cut };

// Where an entry keeps its score (or, for a cut, the threshold it was cut against), in two
// halves, and its key; its state comes first.
constexpr std::size_t score_at = 1;
constexpr std::size_t key_at = score_at + 2;

constexpr std::size_t first_buckets = 256;
// The largest table; those it grew from stay beside it, as a thread may still be reading one, so
// all of them together take at most twice as much.
constexpr std::size_t most_bytes = std::size_t{16} << 20;
// One new entry in this many is counted, and the count scaled up; the smallest table's half is
// counted from eight or so.
constexpr std::uint64_t sample_every = 64;

std::uint64_t hash_of(std::span<const std::int32_t> key) {
  std::uint64_t hash = 0x9e3779b97f4a7c15u;
  for (std::int32_t value : key) {
    hash = (hash ^ static_cast<std::uint32_t>(value)) * 0xff51afd7ed558ccdu;
    hash ^= hash >> 32;
  }
  return hash;
}

// A bucket's words are written with release stores after its version turned odd, and read with
// acquire loads before its version is read again: a reader that reads a word of a write sees the
// version that write began with, or a later one. (Fences would do the same, but ThreadSanitizer
// cannot follow them; on x86 both cost nothing more than plain loads and stores.)
constexpr std::memory_order word_write = std::memory_order_release;
constexpr std::memory_order word_read = std::memory_order_acquire;

void store_score(std::atomic<std::uint32_t>* at, Score score) {
  const auto bits = static_cast<std::uint64_t>(score);
  at[0].store(static_cast<std::uint32_t>(bits), word_write);
  at[1].store(static_cast<std::uint32_t>(bits >> 32), word_write);
}

Score load_score(const std::atomic<std::uint32_t>* at) {
  const std::uint64_t bits = at[0].load(word_read) | std::uint64_t{at[1].load(word_read)} << 32;
  return static_cast<Score>(bits);
}

}  // namespace

ScoreMemo::ScoreMemo(std::int32_t core_size, int generator_count)
    : core_size_(core_size),
      key_size_(2 * static_cast<std::size_t>(generator_count)),
      stride_(key_at + key_size_),
      bucket_words_(1 + bucket_entries * stride_),
      most_buckets_(std::max<std::size_t>(
          1, std::bit_floor(most_bytes / (bucket_words_ * sizeof(std::uint32_t))))) {
  const std::size_t buckets = std::min(first_buckets, most_buckets_);
  generations_[0] = {std::make_unique<Word[]>(buckets * bucket_words_), buckets - 1};
}

ScoreMemo::~ScoreMemo() = default;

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

bool ScoreMemo::same_key(const Word* entry, const Key& key) const {
  for (std::size_t i = 0; i < key_size_; ++i) {
    if (entry[key_at + i].load(word_read) != static_cast<std::uint32_t>(key.values[i])) {
      return false;
    }
  }
  return true;
}

ScoreMemo::Word* ScoreMemo::match(Word* bucket, const Key& key) const {
  for (std::size_t i = 0; i < bucket_entries; ++i) {
    Word* entry = bucket + 1 + i * stride_;
    if (entry[0].load(word_read) != entry_empty && same_key(entry, key)) {
      return entry;
    }
  }
  return nullptr;
}

bool ScoreMemo::find(const Key& key, Score threshold, Result& result) const {
  Word* home = bucket(current(), key.hash);
  const std::uint32_t version = home[0].load(std::memory_order_acquire);
  if (version % 2 != 0) return false;
  const Word* found = match(home, key);
  if (found == nullptr) return false;
  const std::uint32_t state = found[0].load(word_read);
  const Score score = load_score(found + score_at);
  // What was read counts only if no writer came in between.
  if (home[0].load(std::memory_order_relaxed) != version) return false;
  if (state == entry_scored) {
    result = score;
    return true;
  }
  // A cut against a threshold no higher than this one's: the score is at most that threshold.
  if (score > threshold) return false;
  result.reset();
  return true;
}

void ScoreMemo::remember(const Key& key, const Result& result, Score threshold) {
  Word* home = bucket(current(), key.hash);
  std::uint32_t version = home[0].load(std::memory_order_relaxed);
  if (version % 2 != 0 ||
      !home[0].compare_exchange_strong(version, version + 1, std::memory_order_acquire,
                                       std::memory_order_relaxed)) {
    return;
  }
  Word* entry = match(home, key);
  bool fresh = false;
  if (entry == nullptr) {
    // An empty entry if there is one, else one chosen by the hash makes room.
    entry = home + 1 + ((key.hash >> 60) % bucket_entries) * stride_;
    for (std::size_t i = 0; i < bucket_entries; ++i) {
      Word* candidate = home + 1 + i * stride_;
      if (candidate[0].load(word_read) == entry_empty) {
        entry = candidate;
        fresh = true;
        break;
      }
    }
    for (std::size_t i = 0; i < key_size_; ++i) {
      entry[key_at + i].store(static_cast<std::uint32_t>(key.values[i]), word_write);
    }
  }
  entry[0].store(result ? entry_scored : entry_cut, word_write);
  store_score(entry + score_at, result.value_or(threshold));
  home[0].store(version + 2, std::memory_order_release);
  if (fresh) note_new_entry(key);
}

void ScoreMemo::note_new_entry(const Key& key) {
  // The key's top bits are spent on the bucket's entry and its low ones on the bucket.
  if ((key.hash >> 32) % sample_every != 0) return;
  const std::size_t entries =
      (sampled_entries_.fetch_add(1, std::memory_order_relaxed) + 1) * sample_every;
  const Generation& g = current();
  // Kept at most half full while it may grow, so that few results are lost.
  if (entries * 2 > (g.mask + 1) * bucket_entries && g.mask + 1 < most_buckets_) grow();
}

// Makes a table twice as large, with every entry of the current one that can be read, and makes
// it the current one. One thread at a time: another that finds the table full meanwhile goes on.
// What is remembered in the old table while this one is made is lost, as an entry that makes room
// for another is.
void ScoreMemo::grow() {
  if (growing_.exchange(true, std::memory_order_acquire)) return;
  bool grown = false;
  const int from = current_.load(std::memory_order_relaxed);
  const Generation& old = generations_[static_cast<std::size_t>(from)];
  const std::size_t half = old.mask + 1;
  if (from + 1 < most_generations && half < most_buckets_) {
    try {
      Generation& next = generations_[static_cast<std::size_t>(from + 1)];
      next = {std::make_unique<Word[]>(2 * half * bucket_words_), 2 * half - 1};
      std::vector<std::uint32_t> copy(bucket_words_);
      for (std::size_t b = 0; b < half; ++b) {
        Word* source = &old.words[b * bucket_words_];
        const std::uint32_t version = source[0].load(std::memory_order_acquire);
        if (version % 2 != 0) continue;
        for (std::size_t w = 1; w < bucket_words_; ++w) copy[w] = source[w].load(word_read);
        if (source[0].load(std::memory_order_relaxed) != version) continue;
        // An entry either stays at its place in its bucket or moves to the same place in the new
        // half, by the next bit of its hash, so no two meet.
        for (std::size_t i = 0; i < bucket_entries; ++i) {
          const std::uint32_t* entry = &copy[1 + i * stride_];
          if (entry[0] == entry_empty) continue;
          std::array<std::int32_t, 2 * max_generators> key{};
          for (std::size_t k = 0; k < key_size_; ++k) {
            key[k] = static_cast<std::int32_t>(entry[key_at + k]);
          }
          const std::uint64_t hash = hash_of(std::span(key).first(key_size_));
          Word* target =
              &next.words[((hash & half) != 0 ? b + half : b) * bucket_words_ + 1 + i * stride_];
          for (std::size_t w = 0; w < stride_; ++w) {
            target[w].store(entry[w], std::memory_order_relaxed);
          }
        }
      }
      current_.store(from + 1, std::memory_order_release);
      grown = true;
    } catch (const std::bad_alloc&) {
      generations_[static_cast<std::size_t>(from + 1)] = {};
    }
  }
  // No memory for a larger table: the memo stays as it is for good, which only costs results.
  if (grown) growing_.store(false, std::memory_order_release);
}

}  // namespace bombsight
