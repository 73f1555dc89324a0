#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "score/fast_scorer.h"
#include "search/generator.h"

namespace bombsight {

// Scores candidates on every core while the search thread keeps their order. The search thread
// fills batches of candidates and takes their results back strictly in the order it filled them;
// worker threads, and the search thread itself whenever it would otherwise wait, score them in
// between. Batches keep the threads from meeting once per candidate.
//
// The batches live in batch_count slots, used in turn; batch number n lives in slot
// n % batch_count. A slot goes round in four hands:
// 1. Free, after pop() (or at the start): the search thread alone fills it through next_batch()
//    and add(). No scorer looks at it, since no ticket for it is published.
// 2. submit() publishes it: published_ becomes n + 1 (a release), and from then on the search
//    thread leaves it alone until it is ready.
// 3. The scorer, worker or search thread, that wins ticket n from claimed_ owns it alone: it reads
//    the candidates and writes their results, then sets ready_ (a release).
// 4. Once it is the oldest (taken_ == n) and front_ready() has seen ready_ (an acquire), the
//    search thread reads the results and pop() frees the slot again.
// filled_ - taken_ never exceeds batch_count, so a slot is never filled while scored or unread.
// A scorer whose scoring throws (memory ran out) marks the batch ready with the exception, which
// front() throws again on the search thread: the results before that batch are all taken, none
// after it. That scorer is not used again, as it may have stopped half way through a candidate.
// filled_ and taken_ belong to the search thread; each scorer to one thread, own_scorer_ to the
// search thread.
class ScoringPool {
 public:
  // A candidate's outcome: its score, or nothing when it provably could not enter the table.
  using Result = std::optional<Score>;

  static constexpr std::size_t batch_size = 64;
  // A candidate whose scoring went through this many moves is costly: a few microseconds, against
  // a tenth of one to remember and find its result.
  static constexpr std::int64_t costly_moves = 256;
  // Below that, a candidate that went through this many moves is still worth remembering where
  // its mirror image is likely to come.
  static constexpr std::int64_t middling_moves = 32;
  static constexpr std::size_t batch_count = 64;

  // A batch of candidates of one run, `generators` pairs each.
  class Batch {
   public:
    explicit Batch(std::size_t generators)
        : generators_(generators), pairs_(batch_size * generators) {}
    std::size_t size() const { return size_; }
    bool full() const { return size_ == batch_size; }
    std::span<const Pair> pairs(std::size_t i) const {
      return std::span(pairs_).subspan(i * generators_, generators_);
    }
    const Result& result(std::size_t i) const { return results_[i]; }
    // Whether the result came from scoring rather than from add().
    bool scored(std::size_t i) const { return !known_[i]; }
    // Whether scoring it took long enough for its result to be worth remembering.
    bool costly(std::size_t i) const { return moves_[i] >= costly_moves; }
    bool middling(std::size_t i) const { return moves_[i] >= middling_moves; }

    // Adds a candidate; one whose result is known already needs no scoring.
    void add(std::span<const Pair> pairs, const Result* known);
    // Gives candidate i its result after all, before the batch is submitted.
    void know(std::size_t i, const Result& result) {
      known_[i] = true;
      results_[i] = result;
    }

   private:
    friend class ScoringPool;
    std::size_t generators_;
    std::size_t size_ = 0;
    std::vector<Pair> pairs_;
    std::array<Result, batch_size> results_{};
    std::array<bool, batch_size> known_{};
    std::array<std::int64_t, batch_size> moves_{};  // what scoring each one went through
    std::exception_ptr failure_;                    // what scoring the batch threw, if it did
    std::atomic<bool> ready_{false};
  };

  // Starts `worker_count` workers; throws std::system_error (or std::bad_alloc) if it cannot,
  // with none of them left running.
  ScoringPool(const ScoringTables& tables, ScoreLimit& limit, int generator_count,
              int worker_count);
  // Cancels what is being scored and waits for the workers.
  ~ScoringPool();
  ScoringPool(const ScoringPool&) = delete;
  ScoringPool& operator=(const ScoringPool&) = delete;

  bool full() const { return filled_ - taken_ == batch_count; }
  bool empty() const { return filled_ == taken_; }

  // The batch to fill next, and its number among all batches of the run; the pool must not be
  // full.
  Batch& next_batch() { return *batches_[filled_ % batch_count]; }
  std::uint64_t next_number() const { return filled_; }
  // Hands the filled batch over for scoring.
  void submit();

  // The oldest submitted batch, once all of it is scored; front() throws what its scoring threw.
  bool front_ready() const;
  const Batch& front() const;
  std::uint64_t front_number() const { return taken_; }
  void pop();

  // Scores one waiting batch on the calling (search) thread; false if none was waiting. Throws
  // what scoring threw.
  bool help();

 private:
  bool score_next(FastScorer& scorer);
  void work(FastScorer& scorer);
  void wake_sleepers();
  void stop_workers();

  ScoreLimit& limit_;
  std::vector<std::unique_ptr<Batch>> batches_;
  std::uint64_t filled_ = 0;  // batches submitted, by the search thread
  std::uint64_t taken_ = 0;   // batches taken back, by the search thread
  std::atomic<std::uint64_t> published_{0};
  std::atomic<std::uint64_t> claimed_{0};
  // Idle workers sleep on a condition variable rather than on an atomic wait: where the system has
  // no futex (Windows), the C++ library's atomic wait can miss a notify that comes between its last
  // look and its sleep, and the pool would then wait for ever for that worker to end.
  std::mutex sleep_mutex_;
  std::condition_variable wake_;
  std::atomic<int> sleepers_{0};
  std::atomic<bool> stopping_{false};
  FastScorer own_scorer_;
  std::vector<std::unique_ptr<FastScorer>> scorers_;
  std::vector<std::thread> workers_;
};

}  // namespace bombsight
