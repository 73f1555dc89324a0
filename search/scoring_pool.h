#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "search/fast_scorer.h"
#include "search/generator.h"

namespace bombsight {

// Scores candidates on every core while the search thread keeps their order. The search thread
// queues candidates and takes their results back strictly in the order it queued them; worker
// threads, and the search thread itself whenever it would otherwise wait, score them in between.
class ScoringPool {
 public:
  // A candidate's outcome: its score, or nothing when it provably could not enter the table.
  using Result = std::optional<std::int32_t>;

  ScoringPool(const ScoringTables& tables, ScoreLimit& limit, int worker_count);
  // Cancels what is being scored and waits for the workers.
  ~ScoringPool();
  ScoringPool(const ScoringPool&) = delete;
  ScoringPool& operator=(const ScoringPool&) = delete;

  static constexpr std::size_t capacity = 1024;

  bool full() const { return queued_ - taken_ == capacity; }
  bool empty() const { return queued_ == taken_; }

  // Queues a candidate; one whose result is `known` already needs no scoring. The pool must not
  // be full.
  void push(std::span<const Pair> pairs, const Result* known = nullptr);

  // Whether the oldest queued candidate has its result.
  bool front_ready() const;
  std::span<const Pair> front_pairs() const;
  Result front_result() const;
  // Whether the oldest result came from scoring, rather than from push().
  bool front_scored() const;
  void pop();

  // Scores one waiting candidate on the calling (search) thread; false if none was waiting.
  bool help();

 private:
  struct Slot {
    std::array<Pair, max_generators> pairs{};
    std::size_t count = 0;
    bool known = false;
    Result result;
    std::atomic<bool> ready{false};
  };

  bool score_next(FastScorer& scorer);
  void work(FastScorer& scorer);
  const Slot& front() const { return slots_[taken_ % capacity]; }

  ScoreLimit& limit_;
  std::vector<Slot> slots_;
  std::uint64_t queued_ = 0;  // candidates queued, by the search thread
  std::uint64_t taken_ = 0;   // results taken back, by the search thread
  std::atomic<std::uint64_t> published_{0};
  std::atomic<std::uint64_t> claimed_{0};
  std::atomic<std::uint32_t> wakeups_{0};
  std::atomic<int> sleepers_{0};
  std::atomic<bool> stopping_{false};
  FastScorer own_scorer_;
  std::vector<std::unique_ptr<FastScorer>> scorers_;
  std::vector<std::thread> workers_;
};

}  // namespace bombsight
