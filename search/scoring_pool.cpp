#include "search/scoring_pool.h"

#include <algorithm>

namespace bombsight {
namespace {

// Lets the other hardware thread of a core run while this one polls.
void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

void ScoringPool::Batch::add(std::span<const Pair> pairs, const Result* known) {
  std::copy(pairs.begin(), pairs.end(), pairs_.begin() + size_ * generators_);
  known_[size_] = known != nullptr;
  moves_[size_] = 0;
  results_[size_] = known ? *known : Result();
  ++size_;
}

ScoringPool::ScoringPool(const ScoringTables& tables, ScoreLimit& limit, int generator_count,
                         int worker_count)
    : limit_(limit), own_scorer_(tables) {
  for (std::size_t i = 0; i < batch_count; ++i) {
    batches_.push_back(std::make_unique<Batch>(static_cast<std::size_t>(generator_count)));
  }
  for (int i = 0; i < worker_count; ++i) {
    scorers_.push_back(std::make_unique<FastScorer>(tables));
  }
  workers_.reserve(scorers_.size());
  try {
    for (auto& scorer : scorers_) {
      workers_.emplace_back([this, &scorer] {
        // What the worker's scoring threw is in its batch already; anything else only leaves
        // the other threads to score without it.
        try {
          work(*scorer);
        } catch (...) {
        }
      });
    }
  } catch (...) {
    // A thread left joinable would end the program as its std::thread goes.
    stop_workers();
    throw;
  }
}

ScoringPool::~ScoringPool() { stop_workers(); }

void ScoringPool::stop_workers() {
  stopping_ = true;
  limit_.cancelled = true;
  wake_sleepers();
  for (std::thread& worker : workers_) worker.join();
}

void ScoringPool::submit() {
  published_.store(++filled_);
  if (sleepers_.load() > 0) wake_sleepers();
}

void ScoringPool::wake_sleepers() {
  // A worker between its last look and its sleep holds the mutex: this waits until it sleeps.
  { std::lock_guard lock(sleep_mutex_); }
  wake_.notify_all();
}

bool ScoringPool::front_ready() const {
  return batches_[taken_ % batch_count]->ready_.load(std::memory_order_acquire);
}

const ScoringPool::Batch& ScoringPool::front() const {
  const Batch& batch = *batches_[taken_ % batch_count];
  if (batch.failure_) std::rethrow_exception(batch.failure_);
  return batch;
}

void ScoringPool::pop() {
  Batch& batch = *batches_[taken_ % batch_count];
  batch.ready_.store(false, std::memory_order_relaxed);
  batch.size_ = 0;
  ++taken_;
}

bool ScoringPool::help() { return score_next(own_scorer_); }

bool ScoringPool::score_next(FastScorer& scorer) {
  std::uint64_t ticket = claimed_.load();
  do {
    if (ticket >= published_.load(std::memory_order_acquire)) return false;
  } while (!claimed_.compare_exchange_weak(ticket, ticket + 1));
  Batch& batch = *batches_[ticket % batch_count];
  try {
    for (std::size_t i = 0; i < batch.size_; ++i) {
      if (batch.known_[i]) continue;
      const std::int64_t moves = scorer.stats().moves;
      batch.results_[i] = scorer.score(batch.pairs(i), limit_);
      batch.moves_[i] = scorer.stats().moves - moves;
    }
  } catch (...) {
    batch.failure_ = std::current_exception();
    batch.ready_.store(true, std::memory_order_release);
    throw;
  }
  batch.ready_.store(true, std::memory_order_release);
  return true;
}

void ScoringPool::work(FastScorer& scorer) {
  while (!stopping_.load(std::memory_order_relaxed)) {
    if (score_next(scorer)) continue;
    // Batches usually come faster than a wake-up would take, so wait for them awake a while.
    bool more = false;
    for (int spin = 0; spin < 20000 && !more; ++spin) {
      relax();
      more = claimed_.load(std::memory_order_relaxed) < published_.load(std::memory_order_relaxed);
    }
    if (more) continue;
    // Idle: sleep until the search thread submits more. The check after announcing the sleep
    // pairs with submit(), which looks for sleepers after publishing.
    std::unique_lock lock(sleep_mutex_);
    sleepers_.fetch_add(1);
    wake_.wait(lock, [this] { return claimed_.load() < published_.load() || stopping_.load(); });
    sleepers_.fetch_sub(1);
  }
}

}  // namespace bombsight
