#pragma once

#include <array>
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
class ScoreMemo {
 public:
  ScoreMemo(std::int32_t core_size, int generator_count);

  // A result: the exact score, or nothing for a candidate cut because it could not beat the
  // results table at the time; a later candidate with the same result cannot beat it either.
  using Result = std::optional<Score>;

  // What identifies a candidate (none of whose increments is 0) here, and where to look for it.
  struct Key {
    std::array<std::int32_t, 2 * max_generators> values;
    std::uint64_t hash;
  };
  Key key_of(std::span<const Pair> pairs) const;

  // Starts fetching the key's bucket from memory, for a find() a little later.
  void prefetch(const Key& key) const { __builtin_prefetch(bucket(key.hash)); }
  // Looks up the remembered result of `key` into `result`.
  bool find(const Key& key, Result& result) const;
  void remember(const Key& key, Result result);
  bool empty() const { return stored_ == 0; }

 private:
  static constexpr std::size_t bucket_entries = 4;

  std::int32_t* bucket(std::uint64_t hash) const {
    return &table_[(hash & mask_) * bucket_entries * stride_];
  }
  std::int32_t* match(std::int32_t* bucket, const Key& key) const;
  void grow();

  std::int32_t core_size_;
  std::size_t key_size_;
  std::size_t stride_;    // the values of an entry: its state, its score, then its key
  std::size_t mask_ = 0;  // buckets - 1
  std::size_t max_buckets_;
  std::size_t stored_ = 0;

  // The table's memory is reserved at its largest size up front and reads as zero (empty) until
  // touched, so growing only ever touches the new half, and nothing is copied elsewhere.
  struct Unmap {
    std::size_t bytes;
    void operator()(std::int32_t* table) const;
  };
  std::unique_ptr<std::int32_t[], Unmap> table_;
};

}  // namespace bombsight
