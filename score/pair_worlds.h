#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "score/candidate.h"
#include "score/packed_core.h"

namespace bombsight {

class PairRecurrence;

// The worlds of pairs of generators, shared by every scorer of a run. The world of generators g
// before h is what the two would bomb alone: both start and move as in a candidate, and the cells
// they stand on count as touched volley by volley as in the candidate, but no other generator's
// do. It depends on g's step, h's step and the distance from g's start to h's only, so the
// candidates of a search that share those share the world; score/pair_bound.h says how it bounds
// them.
//
// Whether a world pays depends on how many candidates will ask for it, which is learned as the
// search goes, for each pair of generators of the candidates (a slot: the first and second,
// the first and third, ...) apart. A world is simulated by the scorer whose ask is its slot's
// threshold-th (at first the second: a world asked for once would never pay for itself). The
// scorers report what they saw: one candidate in `control_every` is scored without worlds, so
// that the moves a world saves each candidate it serves are known, and each slot's worlds'
// moves are set against what their asks saved. A slot whose worlds save less than half of what
// they cost has its threshold raised to the highest, so that only the keys asked for most have
// worlds made; one whose worlds save more than they cost has it lowered to the first again.
//
// Worlds are kept within a memory budget, until worlds that served more candidates need their
// room. Readers take no lock: a world is immutable once published, and one that is evicted is
// freed only after every scorer that could have found it has finished the candidate it was
// scoring then (each scorer says when it starts and ends a candidate, through a Reader).
// Building, evicting, reporting and registering take the one mutex; they are rare next to asks.
class PairWorlds {
 public:
  // Slots are numbered i * max_generators + j for the pair of generators i < j.
  static constexpr std::size_t slots = max_generators * max_generators;
  static std::size_t slot_of(std::size_t i, std::size_t j) { return i * max_generators + j; }
  // One candidate in this many is a control, scored without worlds, while the search learns.
  static constexpr std::int64_t control_every = 32;

  // How worlds are made: on the build_at-th ask at first, within `budget` bytes, and with the
  // thresholds learned (or fixed at build_at, in tests that want every candidate bounded by
  // worlds from their first ask on).
  struct Policy {
    std::uint32_t build_at = 2;
    std::size_t budget = std::size_t{128} << 20;
    bool learn = true;
  };

  // What a scorer saw since its last report: control candidates and the moves they took, the
  // other candidates of three generators or more, their moves (the bound's own work counted in
  // moves of the same cost) and the worlds they found, and by slot the worlds found, and the
  // worlds it made and their moves.
  struct Tally {
    std::int64_t control_candidates = 0, control_moves = 0;
    std::int64_t candidates = 0, moves = 0, found = 0;
    std::array<std::int64_t, slots> found_in{}, made_in{}, moves_in{};
  };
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
    std::atomic<std::uint32_t> uses{
        0};                           // candidates served since the clock hand last passed, to 16
    std::vector<Gap> gaps;            // the earlier generator's volleys, then the later one's
    std::vector<std::int64_t> tails;  // the earlier generator's blocks, then the later one's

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
    void end() { slot_->epoch.store(idle, std::memory_order_release); }

   private:
    friend class PairWorlds;
    PairWorlds& worlds_;
    Slot* slot_;
  };

  // Worlds on a core of `core_size` cells with gaps up to `gap_limit`.
  PairWorlds(std::int64_t core_size, std::int64_t gap_limit, const Policy& policy);
  ~PairWorlds();
  PairWorlds(const PairWorlds&) = delete;
  PairWorlds& operator=(const PairWorlds&) = delete;

  // Whether worlds can serve this core at all: some bomb must weigh something.
  static bool usable(std::int64_t core_size, std::int64_t gap_limit);

  // The world of `key` for a reader between start() and end(), or nullptr; counts the ask, and
  // when it is due in `slot`, simulates the world on `core` (whose words must be all zero, as
  // they are left) and keeps it, which `tally` counts. Never throws: a world there is no memory
  // for is simply not made.
  const World* find(const Key& key, std::size_t slot, const PackedCore& core, Tally& tally);

  bool learns() const { return policy_.learn; }
  // Whether worlds of the slot are worth looking up at all.
  bool looks_in(std::size_t slot) const {
    return threshold_[slot].load(std::memory_order_relaxed) != never;
  }
  // Takes what the loops foresee of the worlds' asks, before the candidates are scored.
  void foresee(const PairRecurrence& recurrence);
  // Adds a scorer's tally in and clears it; reconsiders the thresholds.
  void report(Tally& tally);

 private:
  static constexpr std::uint64_t idle = 0;
  static constexpr std::uint32_t never = 0;  // the threshold of a slot not looked up
  static constexpr std::size_t ways = 4;

  static std::uint64_t hash_of(const Key& key);
  std::unique_ptr<World> simulate(const Key& key, const PackedCore& core);
  const World* keep(std::unique_ptr<World> world, std::uint64_t hash);
  void evict(World*& way);
  void free_retired();
  static std::size_t bytes_of(const Key& key);

  void reconsider(std::size_t slot);

  std::int64_t core_size_;
  std::int64_t gap_limit_;
  Policy policy_;
  std::array<std::atomic<std::uint32_t>, slots> threshold_;
  // The two tables below are allocated zeroed (by calloc, which takes fresh pages from the system
  // for tables this large, and which the leak checker scans, unlike memory mapped by hand), each
  // page written once as they are made; their entries are read and written as atomics.
  struct Free {
    void operator()(void* table) const;
  };
  // Asks counted by key, a key to an entry: its hash's top bits, its count in the low 15, and
  // above them a bit that says a scorer is making its world. A key that meets another's entry
  // takes it over: a count lost costs a world made later, never a wrong one.
  std::unique_ptr<std::uint64_t[], Free> asks_;
  // The worlds kept, `ways` entries to a bucket of their hash; written under the mutex only.
  std::unique_ptr<World*[], Free> table_;

  std::mutex mutex_;  // for everything below, whose epoch is read without it
  std::size_t bytes_kept_ = 0;
  std::size_t hand_ = 0;  // the clock hand over the table's entries, for eviction
  std::atomic<std::uint64_t> epoch_{1};
  struct Retired {
    World* world;
    std::uint64_t epoch;
  };
  std::vector<Retired> retired_;
  std::vector<std::unique_ptr<Slot>> slots_;
  Tally learned_;                         // what the reports added up to
  std::array<double, slots> expected_{};  // the asks a world of each slot meets, if foreseen
};

}  // namespace bombsight
