#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "score/candidate.h"
#include "score/score.h"

namespace bombsight {

// Remembers results by what decides a score: each generator's offset and increment reduced into
// the core. Mirroring the core (cell x to -x) turns a candidate into the one with all offsets and
// increments negated and changes neither gaps nor weights, so both share an entry; a sweep over
// all steps meets most scores twice. The table grows with use up to a fixed size, after which a
// newer result takes the place of an older one.
//
// Every scoring thread of a search finds and remembers at once. A result is only ever a help: a
// find that meets an entry being written, or a remember that meets another one, passes it by, and
// the candidate is scored (or its result forgotten) as if the memo had never held it. So no
// thread ever waits for another here. Each bucket carries a version, odd while one thread writes
// it: a reader takes what it read only if the version was even and the same before and after.
class ScoreMemo {
 public:
  ScoreMemo(std::int32_t core_size, int generator_count);
  ~ScoreMemo();
  ScoreMemo(const ScoreMemo&) = delete;
  ScoreMemo& operator=(const ScoreMemo&) = delete;

  // A result: the exact score, or nothing for a candidate cut because its score could not exceed
  // the threshold it was scored against.
  using Result = std::optional<Score>;

  // What identifies a candidate (none of whose increments is 0) here, and where to look for it.
  struct Key {
    std::array<std::int32_t, 2 * max_generators> values;
    std::uint64_t hash;
  };
  Key key_of(std::span<const Pair> pairs) const;

  // Starts fetching the key's bucket from memory, for a find() a little later, or for a
  // remember(), which then finds it in this core's cache rather than in another's.
  void prefetch(const Key& key) const {
    const char* start = reinterpret_cast<const char*>(bucket(current(), key.hash));
    for (std::size_t at = 0; at < bucket_words_ * sizeof(Word); at += 64) {
      __builtin_prefetch(start + at);
    }
  }
  void prefetch_to_write(const Key& key) const {
    const char* start = reinterpret_cast<const char*>(bucket(current(), key.hash));
    for (std::size_t at = 0; at < bucket_words_ * sizeof(Word); at += 64) {
      __builtin_prefetch(start + at, 1);
    }
  }
  // Looks up the remembered result of `key` into `result`, for a candidate to be scored against
  // `threshold`: an exact score, or a cut made against a threshold no higher, which then holds
  // for this one too. A cut against a higher threshold says nothing here.
  bool find(const Key& key, Score threshold, Result& result) const;
  // Remembers the result of scoring `key` against `threshold`.
  void remember(const Key& key, const Result& result, Score threshold);

 private:
  static constexpr std::size_t bucket_entries = 4;
  // The table doubles this many times at most.
  static constexpr int most_generations = 24;
  using Word = std::atomic<std::uint32_t>;

  // A table of buckets, each its version, then its entries.
  struct Generation {
    std::unique_ptr<Word[]> words;
    std::size_t mask = 0;  // buckets - 1
  };

  const Generation& current() const {
    return generations_[static_cast<std::size_t>(current_.load(std::memory_order_acquire))];
  }
  Word* bucket(const Generation& g, std::uint64_t hash) const {
    return &g.words[(hash & g.mask) * bucket_words_];
  }
  Word* match(Word* bucket, const Key& key) const;
  bool same_key(const Word* entry, const Key& key) const;
  void note_new_entry(const Key& key);
  void grow();

  std::int32_t core_size_;
  std::size_t key_size_;
  std::size_t stride_;        // the words of an entry: its state, two for a score, then its key
  std::size_t bucket_words_;  // its version, then its entries
  std::size_t most_buckets_;
  std::array<Generation, most_generations> generations_;
  std::atomic<int> current_{0};  // read by every look-up
  // Written now and then, apart from what every look-up reads.
  alignas(64) std::atomic<bool> growing_{false};
  // One new entry in sample_every, chosen by its hash, is counted: one counter that every thread
  // bumped for every result would be passed from core to core all the time.
  std::atomic<std::size_t> sampled_entries_{0};
};

}  // namespace bombsight
