#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "score/packed_core.h"

namespace bombsight {

// The worlds of pairs of generators, shared by every scorer of a run. The world of generators g
// before h is what the two would bomb alone: both start and move as in a candidate, and the cells
// they stand on count as touched volley by volley as in the candidate, but no other generator's
// do. It depends on g's step, h's step and the distance from g's start to h's only, so the
// candidates of a search that share those share the world; score/pair_bound.h says how it bounds
// them.
//
// A world is simulated by the first scorer that asks for it a second time (a world asked for once
// would never pay for itself) and kept, within a memory budget, until worlds that serve more
// candidates need its room. Readers take no lock: a world is immutable once published, and one
// that is evicted is freed only after every scorer that could have found it has finished the
// candidate it was scoring then (each scorer says when it starts and ends a candidate, through a
// Reader). Building, evicting and registering take the one mutex; they are rare next to asks.
class PairWorlds {
 public:
  struct Key {
    std::int64_t first_step;   // the earlier generator's step, in 1 .. core_size - 1
    std::int64_t distance;     // from its start to the later one's, in 0 .. core_size - 1
    std::int64_t second_step;  // the later one's
    std::int64_t volleys;      // how many volleys the world follows
    std::int64_t generators;   // of the candidates served, which decides the bombs' weights

    friend bool operator==(const Key&, const Key&) = default;
  };

  // A gap in a world, in a byte: the least of two is one instruction on every x86-64, and a
  // world of the standard core takes 5 KB. The widest, `wide`, stands for that gap or any wider,
  // and so bounds a bomb by the gap limit.
  using Gap = std::uint8_t;
  static constexpr Gap wide = 255;
  static Gap gap_of(std::int64_t gap) {
    return static_cast<Gap>(std::min<std::int64_t>(gap, wide));
  }
  // Each generator's gaps are followed by 0s up to a multiple of this many volleys, so that they
  // are read in whole blocks.
  static constexpr std::int64_t padding = 64;
  static std::int64_t padded(std::int64_t volleys) {
    return (volleys + padding - 1) / padding * padding;
  }

  // A pair's gaps, volley by volley: the gap each one's bomb finds in the world, 0 where it finds
  // its cell touched already (by itself earlier, or in the same volley by the earlier one). And
  // each one's tails: from the start of each block of `padding` volleys to the end, its gaps each
  // times the weight of its volley's first move (none below 0), summed.
  struct World {
    Key key;
    std::atomic<std::uint32_t> uses{0};  // candidates served since the clock hand last passed
    std::vector<Gap> gaps;               // the earlier generator's volleys, then the later one's
    std::vector<std::int64_t> tails;     // the earlier generator's blocks, then the later one's

    const Gap* gaps_of(bool later) const { return gaps.data() + (later ? padded(key.volleys) : 0); }
    const std::int64_t* tails_of(bool later) const {
      return tails.data() + (later ? padded(key.volleys) / padding : 0);
    }
  };

  // Sums the tails of `volleys` gaps (a gap of `wide` counting as `gap_limit`) into `tails`, one
  // for each block, with `weights` by volley.
  static void sum_tails(const Gap* gaps, std::int64_t volleys, std::int64_t gap_limit,
                        const std::uint32_t* weights, std::int64_t* tails);

  // Where a reader says which epoch it started its candidate in, idle between candidates; a cache
  // line of its own, as every candidate writes it.
  struct alignas(64) Slot {
    std::atomic<std::uint64_t> epoch{0};
    bool taken = false;  // by a reader; guarded by the mutex
  };

  // Says when its scorer starts and ends a candidate; worlds found in between stay alive until
  // the end. One per scorer, made and dropped on that scorer's thread.
  class Reader {
   public:
    explicit Reader(PairWorlds& worlds);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    void start();
    void end() { slot_->epoch.store(0, std::memory_order_release); }

   private:
    friend class PairWorlds;
    PairWorlds& worlds_;
    Slot* slot_;
  };

  // Worlds on a core of `core_size` cells with gaps up to `gap_limit`, kept within `budget`
  // bytes; a world is made on its `build_at`-th ask (2 in a search, 1 in tests that want every
  // world made at once).
  PairWorlds(std::int64_t core_size, std::int64_t gap_limit, std::size_t budget,
             std::uint32_t build_at);
  ~PairWorlds();
  PairWorlds(const PairWorlds&) = delete;
  PairWorlds& operator=(const PairWorlds&) = delete;

  // Whether worlds can serve this core at all: some bomb must weigh something.
  static bool usable(std::int64_t core_size, std::int64_t gap_limit);

  // The world of `key` for a reader between start() and end(), or nullptr; counts the ask, and
  // when it is due, simulates the world on `core` (whose words must be all zero, as they are left)
  // and keeps it, adding its moves to `moves`. Never throws: a world there is no memory for is
  // simply not made.
  const World* find(const Key& key, const PackedCore& core, std::int64_t& moves);

  // What the worlds have cost, for the benchmarks: moves simulated in them, and worlds made.
  std::int64_t moves_simulated() const { return moves_simulated_.load(std::memory_order_relaxed); }
  std::int64_t worlds_made() const { return worlds_made_.load(std::memory_order_relaxed); }

 private:
  static constexpr std::uint64_t idle = 0;
  static constexpr std::size_t ways = 4;

  static std::uint64_t hash_of(const Key& key);
  std::unique_ptr<World> simulate(const Key& key, const PackedCore& core);
  const World* keep(std::unique_ptr<World> world, std::uint64_t hash);
  void evict(std::atomic<World*>& way);
  void free_retired();
  static std::size_t bytes_of(const Key& key);

  std::int64_t core_size_;
  std::int64_t gap_limit_;
  std::size_t budget_;
  std::uint32_t build_at_;
  // Asks counted by key, a key to an entry: its hash's top bits, and its count in the low 16.
  // A key that meets another's entry takes it over: a count lost costs a world made later, never
  // a wrong one.
  std::vector<std::atomic<std::uint64_t>> asks_;
  // The worlds kept, `ways` entries to a bucket of their hash.
  std::vector<std::atomic<World*>> table_;

  std::mutex mutex_;  // for everything below but the counters
  std::size_t bytes_kept_ = 0;
  std::size_t hand_ = 0;  // the clock hand over the table's entries, for eviction
  std::atomic<std::uint64_t> epoch_{1};
  struct Retired {
    World* world;
    std::uint64_t epoch;
  };
  std::vector<Retired> retired_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::atomic<std::int64_t> moves_simulated_{0};
  std::atomic<std::int64_t> worlds_made_{0};
};

}  // namespace bombsight
