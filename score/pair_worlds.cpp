#include "score/pair_worlds.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#include "score/pair_bound.h"
#include "score/pair_recurrence.h"

namespace bombsight {
namespace {

// The words of the tables, which calloc makes, read and written as atomics: std::atomic_ref where
// the C++ library has it, and where it has not (the page's, whose engine scores on one thread
// alone) the compiler's own atomic built-ins, which are what atomic_ref is made of.
#if defined(__cpp_lib_atomic_ref)
template <class T>
std::atomic_ref<T> atomic_at(T& word) {
  return std::atomic_ref<T>(word);
}
#else
template <class T>
class AtomicAt {
 public:
  explicit AtomicAt(T& word) : word_(&word) {}
  T load(std::memory_order order) const { return __atomic_load_n(word_, static_cast<int>(order)); }
  void store(T value, std::memory_order order) const {
    __atomic_store_n(word_, value, static_cast<int>(order));
  }
  T exchange(T value, std::memory_order order) const {
    return __atomic_exchange_n(word_, value, static_cast<int>(order));
  }
  bool compare_exchange_strong(T& expected, T value, std::memory_order order) const {
    return __atomic_compare_exchange_n(word_, &expected, value, false, static_cast<int>(order),
                                       static_cast<int>(order));
  }

 private:
  T* word_;
};
template <class T>
AtomicAt<T> atomic_at(T& word) {
  return AtomicAt<T>(word);
}
#endif

// Asks are counted in this many entries (512 KB), worlds kept in this many buckets of `ways`
// entries (512 KB): 65,536 worlds, as many as the budget holds on the standard core and more.
// Their pages are touched as keys land on them, so fewer of them cost a short search less.
constexpr std::size_t ask_entries = std::size_t{1} << 16;
constexpr std::size_t buckets = std::size_t{1} << 14;
// The candidates a world is counted to have served since the clock hand last passed it.
constexpr std::uint32_t most_uses = 16;
constexpr std::uint64_t count_bits = 0xffff;
// Set beside the count while a scorer simulates the key's world, so that no other makes it too.
constexpr std::uint64_t building = 0x8000;
constexpr std::uint64_t most_count = building - 1;
// A slot's threshold at its highest: its worlds are then made only for the keys asked for most.
constexpr std::uint32_t highest_threshold = 4096;
// Thresholds are reconsidered once the controls number at least so many.
constexpr std::int64_t controls_to_judge = 64;

}  // namespace

PairWorlds::Reader::Reader(PairWorlds& worlds) : worlds_(worlds), slot_(nullptr) {
  const std::lock_guard lock(worlds.mutex_);
  for (const std::unique_ptr<Slot>& slot : worlds.slots_) {
    if (!slot->taken) slot_ = slot.get();
  }
  if (slot_ == nullptr) slot_ = worlds.slots_.emplace_back(std::make_unique<Slot>()).get();
  slot_->taken = true;
}

PairWorlds::Reader::~Reader() {
  const std::lock_guard lock(worlds_.mutex_);
  slot_->epoch.store(idle, std::memory_order_relaxed);
  slot_->taken = false;
}

// The epoch is said before any world is looked up. Read with acquire, an epoch that an eviction
// moved on brings its unlinking with it, so the world is never found. The epoch said and the
// lookups are sequentially consistent, as are the unlinking and free_retired()'s reading of the
// epochs: a lookup that still finds a world unlinked later comes before that unlinking in their
// one order, and so does this epoch, which free_retired() then sees. (Sequentially consistent
// operations rather than a fence, which ThreadSanitizer cannot follow; on x86 such a load is a
// plain load.)
void PairWorlds::Reader::start() {
  slot_->epoch.store(worlds_.epoch_.load(std::memory_order_acquire), std::memory_order_seq_cst);
}

void PairWorlds::Free::operator()(void* table) const { std::free(table); }

PairWorlds::PairWorlds(std::int64_t core_size, std::int64_t gap_limit, const Policy& policy)
    : core_size_(core_size),
      gap_limit_(gap_limit),
      policy_(policy),
      asks_(static_cast<std::uint64_t*>(std::calloc(ask_entries, sizeof(std::uint64_t)))),
      table_(static_cast<World**>(std::calloc(buckets * ways, sizeof(World*)))) {
  if (!asks_ || !table_) throw std::bad_alloc();
  // A page of them first read is the system's page of zeros, and a write to it later has every
  // core that runs the search flush its mappings: written here, by the one thread there is yet, a
  // word a page, each is the run's own from the start.
  constexpr std::size_t page_words = 4096 / sizeof(std::uint64_t);
  for (std::size_t i = 0; i < ask_entries; i += page_words) {
    atomic_at(asks_[i]).store(0, std::memory_order_relaxed);
  }
  for (std::size_t i = 0; i < buckets * ways; i += page_words) {
    atomic_at(table_[i]).store(nullptr, std::memory_order_relaxed);
  }
  policy_.build_at = std::clamp<std::uint32_t>(policy.build_at, 1, highest_threshold);
  for (std::atomic<std::uint32_t>& threshold : threshold_) threshold = policy_.build_at;
}

PairWorlds::~PairWorlds() {
  if (table_) {
    for (std::size_t w = 0; w < buckets * ways; ++w) delete table_[w];
  }
  for (const Retired& r : retired_) delete r.world;
}

bool PairWorlds::usable(std::int64_t core_size, std::int64_t gap_limit) {
  return core_size >= 256 && gap_limit > 0;
}

std::uint64_t PairWorlds::hash_of(const Key& key) {
  std::uint64_t hash = 0x9e3779b97f4a7c15u;
  for (std::int64_t value : {key.first_step, key.distance, key.second_step, key.volleys}) {
    hash = (hash ^ static_cast<std::uint64_t>(value)) * 0xff51afd7ed558ccdu;
    hash ^= hash >> 32;
  }
  return hash;
}

std::size_t PairWorlds::bytes_of(const Key& key) {
  const auto padded_volleys = static_cast<std::size_t>(padded(key.volleys));
  return sizeof(World) + 2 * padded_volleys * sizeof(Gap) +
         2 * padded_volleys / padding * sizeof(std::int64_t);
}

const PairWorlds::World* PairWorlds::find(const Key& key, std::size_t slot, const PackedCore& core,
                                          Tally& tally) {
  const std::uint64_t hash = hash_of(key);
  World** bucket = &table_[(hash & (buckets - 1)) * ways];
  for (std::size_t w = 0; w < ways; ++w) {
    World* world = atomic_at(bucket[w]).load(std::memory_order_seq_cst);
    if (world != nullptr && world->key == key) {
      // Counted up to a few only, so that the scorers do not keep writing to a world they share.
      if (world->uses.load(std::memory_order_relaxed) < most_uses) {
        world->uses.fetch_add(1, std::memory_order_relaxed);
      }
      ++tally.found_in[slot];
      return world;
    }
  }
  // Two scorers counting the same key at once may lose an ask: the world comes an ask later. One
  // evicted is counted from 0 again.
  const auto entry = atomic_at(asks_[(hash >> 24) & (ask_entries - 1)]);
  const std::uint64_t tag = hash & ~count_bits;
  std::uint64_t seen = entry.load(std::memory_order_relaxed);
  const bool ours = (seen & ~count_bits) == tag;
  // Another scorer is making the world: this candidate goes without it, as it would have to wait.
  if (ours && (seen & building) != 0) return nullptr;
  const std::uint64_t count = ours ? std::min(seen & most_count, most_count - 1) + 1 : 1;
  // Made on the threshold-th ask, or, for a key that passed it while its slot made none, on the
  // next ask whose count is a power of two.
  const std::uint64_t threshold = threshold_[slot].load(std::memory_order_relaxed);
  if (count < threshold || (count & (count - 1)) != 0 || bytes_of(key) > policy_.budget) {
    entry.store(tag | count, std::memory_order_relaxed);
    return nullptr;
  }
  // The scorer that marks the entry makes the world; one that finds it changed in between leaves
  // it to the other.
  if (!entry.compare_exchange_strong(seen, tag | count | building, std::memory_order_relaxed)) {
    return nullptr;
  }
  try {
    std::unique_ptr<World> world = simulate(key, core);
    ++tally.made_in[slot];
    tally.moves_in[slot] += 2 * key.volleys;
    // Once kept, the world is found before its entry is looked at; an eviction clears the entry.
    return keep(std::move(world), hash);
  } catch (const std::bad_alloc&) {
    std::uint64_t marked = tag | count | building;
    entry.compare_exchange_strong(marked, tag | count, std::memory_order_relaxed);
    return nullptr;
  }
}

// The pair alone, as in a candidate: both cells count as touched for both bombs of a volley, and a
// cell both stand on is bombed by the earlier generator.
std::unique_ptr<PairWorlds::World> PairWorlds::simulate(const Key& key, const PackedCore& core) {
  auto world = std::make_unique<World>();
  world->key = key;
  world->gaps.resize(2 * static_cast<std::size_t>(padded(key.volleys)));
  Gap* first_gaps = world->gaps.data();
  Gap* second_gaps = first_gaps + padded(key.volleys);
  // As in the candidate's simulation, each cell's runs are measured before it is marked, and the
  // earlier cell's runs then end at the later one where it lies within them.
  const std::int64_t limit = gap_limit_;
  std::int64_t first = 0, second = key.distance;
  for (std::int64_t n = 0; n < key.volleys; ++n) {
    std::int64_t first_gap = 0, second_gap = 0;
    const bool first_new = !core.touched(first);
    if (first_new) {
      first_gap = n == 0
                      ? limit
                      : std::min(core.empty_before(first, limit), core.empty_after(first, limit));
      core.mark(first);
    }
    if (!core.touched(second)) {
      second_gap = std::min(core.empty_before(second, limit), core.empty_after(second, limit));
      if (first_new) {
        const std::int64_t ahead = second >= first ? second - first : second - first + core_size_;
        first_gap = std::min({first_gap, ahead - 1, core_size_ - ahead - 1});
      }
      core.mark(second);
    }
    first_gaps[n] = gap_of(first_gap);
    second_gaps[n] = gap_of(second_gap);
    first += key.first_step;
    if (first >= core_size_) first -= core_size_;
    second += key.second_step;
    if (second >= core_size_) second -= core_size_;
  }
  std::vector<std::uint32_t> weights(static_cast<std::size_t>(key.volleys));
  for (std::size_t n = 0; n < weights.size(); ++n) {
    weights[n] = static_cast<std::uint32_t>(
        PairBound::volley_weight(core_size_, key.generators, static_cast<std::int64_t>(n)));
  }
  world->tails.resize(2 * static_cast<std::size_t>(padded(key.volleys) / padding));
  for (bool later : {false, true}) {
    sum_tails(world->gaps_of(later), key.volleys, gap_limit_, weights.data(),
              const_cast<std::int64_t*>(world->tails_of(later)));
  }
  const std::size_t words = PackedCore::words_for(core_size_);
  if (2 * static_cast<std::size_t>(key.volleys) >= words / 4) {
    std::fill(core.words, core.words + words, 0);
  } else {
    first = 0, second = key.distance;
    for (std::int64_t n = 0; n < key.volleys; ++n) {
      core.clear_words_of(first);
      core.clear_words_of(second);
      first += key.first_step;
      if (first >= core_size_) first -= core_size_;
      second += key.second_step;
      if (second >= core_size_) second -= core_size_;
    }
  }
  return world;
}

void PairWorlds::sum_tails(const Gap* gaps, std::int64_t volleys, std::int64_t gap_limit,
                           const std::uint32_t* weights, std::int64_t* tails) {
  std::int64_t sum = 0;
  for (std::int64_t n = volleys - 1; n >= 0; --n) {
    const std::int64_t gap = gaps[n] == wide ? gap_limit : gaps[n];
    sum += gap * weights[n];
    if (n % padding == 0) tails[n / padding] = sum;
  }
}

// Publishes the world in its bucket, making room first: the clock hand evicts the worlds that
// served fewest candidates since it last passed them, and a full bucket the one that served
// fewest.
const PairWorlds::World* PairWorlds::keep(std::unique_ptr<World> world, std::uint64_t hash) {
  const std::lock_guard lock(mutex_);
  World** bucket = &table_[(hash & (buckets - 1)) * ways];
  const std::size_t bytes = bytes_of(world->key);
  while (bytes_kept_ + bytes > policy_.budget && bytes_kept_ > 0) {
    World*& way = table_[hand_];
    hand_ = (hand_ + 1) % (buckets * ways);
    World* kept = atomic_at(way).load(std::memory_order_relaxed);
    if (kept == nullptr) continue;
    const std::uint32_t uses = kept->uses.load(std::memory_order_relaxed);
    if (uses == 0) {
      evict(way);
    } else {
      kept->uses.store(uses / 2, std::memory_order_relaxed);
    }
  }
  // The table's entries change only under the mutex, which is held here.
  auto at = [](World*& way) { return atomic_at(way).load(std::memory_order_relaxed); };
  for (std::size_t w = 0; w < ways; ++w) {
    World* kept = at(bucket[w]);
    if (kept != nullptr && kept->key == world->key) return kept;  // another scorer made it
  }
  auto uses = [&](World*& way) {
    const World* kept = at(way);
    return kept == nullptr ? -1 : std::int64_t{kept->uses.load(std::memory_order_relaxed)};
  };
  World** room = &bucket[0];
  for (std::size_t w = 1; w < ways; ++w) {
    if (uses(bucket[w]) < uses(*room)) room = &bucket[w];
  }
  if (at(*room) != nullptr) evict(*room);
  bytes_kept_ += bytes;
  World* made = world.release();
  atomic_at(*room).store(made, std::memory_order_release);
  free_retired();
  return made;
}

// Unlinks the world and moves the epoch on: only readers that said an earlier epoch can hold it.
// Its asks count from 0 again, so that it is made anew if it is asked for as often again.
void PairWorlds::evict(World*& way) {
  World* world = atomic_at(way).exchange(nullptr, std::memory_order_seq_cst);
  const std::uint64_t hash = hash_of(world->key);
  const auto entry = atomic_at(asks_[(hash >> 24) & (ask_entries - 1)]);
  if ((entry.load(std::memory_order_relaxed) & ~count_bits) == (hash & ~count_bits)) {
    entry.store(hash & ~count_bits, std::memory_order_relaxed);
  }
  bytes_kept_ -= bytes_of(world->key);
  retired_.push_back({world, epoch_.fetch_add(1, std::memory_order_seq_cst) + 1});
}

void PairWorlds::free_retired() {
  if (retired_.empty()) return;
  std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
  for (const std::unique_ptr<Slot>& slot : slots_) {
    const std::uint64_t epoch = slot->epoch.load(std::memory_order_seq_cst);
    if (epoch != idle) oldest = std::min(oldest, epoch);
  }
  std::erase_if(retired_, [oldest](const Retired& r) {
    if (r.epoch > oldest) return false;
    delete r.world;
    return true;
  });
}

// A slot whose worlds the loops foresee asked for fewer times than it takes to make one and use
// it is not even looked up.
void PairWorlds::foresee(const PairRecurrence& recurrence) {
  const std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < max_generators; ++i) {
    for (std::size_t j = i + 1; j < max_generators; ++j) {
      const std::size_t slot = slot_of(i, j);
      expected_[slot] = recurrence.asks_per_world(i, j);
      if (expected_[slot] > 0 && expected_[slot] < policy_.build_at + 1) {
        threshold_[slot].store(never, std::memory_order_relaxed);
      }
    }
  }
}

void PairWorlds::report(Tally& tally) {
  const std::lock_guard lock(mutex_);
  Tally& all = learned_;
  all.control_candidates += tally.control_candidates;
  all.control_moves += tally.control_moves;
  all.candidates += tally.candidates;
  all.moves += tally.moves;
  all.found += tally.found;
  for (std::size_t slot = 0; slot < slots; ++slot) {
    all.found_in[slot] += tally.found_in[slot];
    all.made_in[slot] += tally.made_in[slot];
    all.moves_in[slot] += tally.moves_in[slot];
  }
  tally = {};
  // The controls and candidates stand for the recent search: halved now and then, they follow it
  // as it changes.
  if (all.control_candidates >= 4 * controls_to_judge && all.candidates > (std::int64_t{1} << 16)) {
    for (std::int64_t* value :
         {&all.control_candidates, &all.control_moves, &all.candidates, &all.moves, &all.found}) {
      *value /= 2;
    }
  }
  for (std::size_t slot = 0; slot < slots; ++slot) reconsider(slot);
}

// A world saves, for each candidate it serves, what a world saves a candidate on average: the
// controls' moves less the others', over the worlds those found. One made on its slot's
// threshold-th ask serves the asks after it, of those its slot's worlds meet as the loops
// foresaw, and costs what its slot's worlds cost. A slot whose worlds would not save what they
// cost makes none but for the keys asked for most.
void PairWorlds::reconsider(std::size_t slot) {
  const Tally& all = learned_;
  if (expected_[slot] <= 0 || all.made_in[slot] == 0 || !looks_in(slot) ||
      all.control_candidates < controls_to_judge || all.candidates == 0 || all.found == 0) {
    return;
  }
  const double control =
      static_cast<double>(all.control_moves) / static_cast<double>(all.control_candidates);
  const double treated = static_cast<double>(all.moves) / static_cast<double>(all.candidates);
  const double per_world_found =
      (control - treated) * static_cast<double>(all.candidates) / static_cast<double>(all.found);
  const double served = std::max(0.0, expected_[slot] - policy_.build_at);
  const double cost =
      static_cast<double>(all.moves_in[slot]) / static_cast<double>(all.made_in[slot]);
  // Turned off only where they plainly do not pay, on again where they plainly do.
  const double saved = served * per_world_found;
  const std::uint32_t threshold = threshold_[slot].load(std::memory_order_relaxed);
  const std::uint32_t next = saved < cost / 2 ? highest_threshold
                             : saved > cost   ? policy_.build_at
                                              : threshold;
  threshold_[slot].store(next, std::memory_order_relaxed);
}

}  // namespace bombsight
