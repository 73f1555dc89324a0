#include "search/scoring_pool.h"

#include <algorithm>

namespace bombsight {

ScoringPool::ScoringPool(const ScoringTables& tables, ScoreLimit& limit, int worker_count)
    : limit_(limit), slots_(capacity), own_scorer_(tables) {
  for (int i = 0; i < worker_count; ++i) {
    scorers_.push_back(std::make_unique<FastScorer>(tables));
  }
  for (auto& scorer : scorers_) {
    workers_.emplace_back([this, &scorer] { work(*scorer); });
  }
}

ScoringPool::~ScoringPool() {
  stopping_ = true;
  limit_.cancelled = true;
  wakeups_.fetch_add(1);
  wakeups_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ScoringPool::push(std::span<const Pair> pairs, const Result* known) {
  Slot& slot = slots_[queued_ % capacity];
  std::copy(pairs.begin(), pairs.end(), slot.pairs.begin());
  slot.count = pairs.size();
  slot.known = known != nullptr;
  if (known) {
    slot.result = *known;
    slot.ready.store(true, std::memory_order_relaxed);
  }
  published_.store(++queued_);
  if (sleepers_.load() > 0) {
    wakeups_.fetch_add(1);
    wakeups_.notify_all();
  }
}

bool ScoringPool::front_ready() const { return front().ready.load(std::memory_order_acquire); }
std::span<const Pair> ScoringPool::front_pairs() const {
  return std::span<const Pair>(front().pairs.data(), front().count);
}
ScoringPool::Result ScoringPool::front_result() const { return front().result; }
bool ScoringPool::front_scored() const { return !front().known; }

void ScoringPool::pop() {
  slots_[taken_ % capacity].ready.store(false, std::memory_order_relaxed);
  ++taken_;
}

bool ScoringPool::help() { return score_next(own_scorer_); }

bool ScoringPool::score_next(FastScorer& scorer) {
  std::uint64_t ticket = claimed_.load();
  do {
    if (ticket >= published_.load(std::memory_order_acquire)) return false;
  } while (!claimed_.compare_exchange_weak(ticket, ticket + 1));
  Slot& slot = slots_[ticket % capacity];
  if (!slot.known) {
    slot.result = scorer.score(std::span<const Pair>(slot.pairs.data(), slot.count), limit_);
    slot.ready.store(true, std::memory_order_release);
  }
  return true;
}

void ScoringPool::work(FastScorer& scorer) {
  while (!stopping_.load(std::memory_order_relaxed)) {
    if (score_next(scorer)) continue;
    // Idle: sleep until the search thread queues more. The check after announcing the sleep
    // pairs with push(), which looks for sleepers after publishing.
    const std::uint32_t seen = wakeups_.load();
    sleepers_.fetch_add(1);
    if (claimed_.load() >= published_.load() && !stopping_.load()) wakeups_.wait(seen);
    sleepers_.fetch_sub(1);
  }
}

}  // namespace bombsight
