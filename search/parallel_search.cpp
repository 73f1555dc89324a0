#include "search/parallel_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "console/break_hook.h"
#include "expr/evaluate.h"
#include "score/pair_recurrence.h"
#include "search/chunk_scorer.h"
#include "search/chunk_source.h"
#include "search/doorbell.h"
#include "search/usable_cpus.h"

namespace bombsight {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A chunk's scoring takes about this long: long enough for taking it, replaying it and the
// threads' meetings to cost next to nothing, short enough for the last chunks of a search to end
// close together and for the break key to be answered at once. The search thread's own take a
// quarter of that, as the replay waits for them.
constexpr Clock::duration chunk_time = 1ms;
constexpr Clock::duration own_chunk_time = chunk_time / 4;
// A slice's loops go past the other slices' candidates, about a millisecond of them at most.
constexpr std::uint64_t most_handed = 1 << 16;
// Chunks that may be in flight (taken and not yet replayed) for each thread, so that a slow chunk,
// or a search thread that the system has put aside for some milliseconds, holds no thread up
// until the others have done this many more. Their arrivals wait for the replay as well, at most
// this many a thread (1.5 MB), and a chunk being scored adds at most its candidates: a chunk's
// arrivals are usually none or a few, but where every candidate beats the last, all of them are.
constexpr std::size_t chunks_per_thread = 64;
constexpr std::size_t arrivals_per_thread = 16384;
// While the search thread waits for a chunk, it looks at the break key this often.
constexpr Clock::duration break_look = 50ms;

// How many candidates a thread's next chunk takes.
class ChunkSize {
 public:
  ChunkSize(const SharingPlan& plan, Clock::duration time)
      : plan_(plan), time_(time), size_(plan.first_chunk) {}
  std::size_t next() const { return size_; }
  void measured(std::size_t scored, Clock::duration took) {
    const double each = std::chrono::duration<double>(took).count() / static_cast<double>(scored);
    const double fits = scored == 0 || each <= 0
                            ? static_cast<double>(plan_.most_chunk)
                            : std::chrono::duration<double>(time_).count() / each;
    size_ = std::clamp(std::min(static_cast<std::size_t>(fits), 2 * size_), plan_.least_chunk,
                       plan_.most_chunk);
  }

 private:
  const SharingPlan& plan_;
  Clock::duration time_;
  std::size_t size_;
};

// What a scoring thread keeps for itself.
struct ScoringThread {
  ScoringThread(SharedScoring& shared, const RunSetup& run, const SharingPlan& plan,
                Clock::duration chunk_time)
      : scorer(shared, run), chunk(run.generator_count), size(plan, chunk_time) {
    chunk.reserve(plan.most_chunk);
  }
  ChunkScorer scorer;
  CandidateChunk chunk;
  ChunkSize size;
};

// A chunk taken and not yet replayed: where the loops stood after it, and what scoring it left.
struct Slot {
  ChunkSpan span;
  std::vector<BestEntry> arrivals;
  std::exception_ptr failure;  // what taking or scoring it threw
  std::atomic<bool> scored{false};
};

}  // namespace

// A pipeline: an in-order source of chunks (the loops, taken one thread at a time), a parallel
// stage (every thread scores the chunks it takes) and an in-order sink (the search thread
// replays each chunk's arrivals into the ranking as the chunks come in the search's order).
//
// Who owns what: chunk n lives in slot n % window_ from its taking to its replay. The thread that
// takes it from the source, under source_mutex_, alone writes its slot until it sets `scored`
// (a release); then the search thread alone reads it, frees it and raises replayed_ (a release),
// after which the source may hand the slot out again. taken_ - replayed_ never exceeds window_.
// The search thread alone writes the ranking, the console, the progress and replayed_last_row,
// and takes the break key. Each thread has a scorer of its own; the scoring tables, the memo and
// the mirror guesses are shared as they describe.
class ParallelSearch::Impl {
 public:
  Impl(const RunSetup& run, BestTable& table, ConsoleOut out, int threads, SearchProgress& progress,
       SliceOfSearch* share, const SharingPlan& plan)
      : plan_(plan),
        run_(run),
        table_(table),
        out_(out),
        progress_(progress),
        share_(share),
        shared_(run),
        source_(run, progress.start(), share, progress.loop_watch()),
        window_(chunks_per_thread *
                static_cast<std::size_t>(threads > 0 ? threads : usable_cpus())),
        ring_(std::make_unique<Slot[]>(window_)),
        own_(shared_, run, plan_, own_chunk_time),
        workers_(window_ / chunks_per_thread - 1),
        worker_scorers_(workers_.size(), nullptr),
        arrivals_allowed_(arrivals_per_thread * (workers_.size() + 1)) {
    shared_.replayed_last_row.store(table.back().score);
  }

  ~Impl() { stop(); }

  const ExpressionText* run() {
    foresee_pairs();
    started_ = Clock::now();
    while (!replay_ready()) {
      take_pending_break();
      start_sharing_when_due();
      if (!own_broken_) {
        std::uint64_t chunk = 0;
        // The search thread leaves half the window to the others, so that it is free to replay
        // their chunks before they run out of room.
        if (take(own_, chunk, window_ / 2) == Taken::chunk) {
          own_broken_ = !score(own_, chunk);
          continue;
        }
      }
      // Every chunk that can be taken now is another thread's.
      head_scored_.wait_for(break_look,
                            [this] { return head().scored.load() || stopping_.load(); });
      progress_.checkpoint();
    }
    return failed_;
  }

 private:
  enum class Taken { chunk, full, over };

  // The loops run over the first candidates to come, unscored, on variables of their own, tell
  // the pair worlds how often they will be asked for: a few milliseconds before the first chunk.
  void foresee_pairs() {
    if (run_.generator_count < 3 || shared_.tables.pair_worlds() == nullptr) return;
    // Foresight only makes the search quicker: without memory for it, there is none.
    try {
      PairRecurrence recurrence(run_.core_size, run_.generator_count);
      Variables vars{};
      CandidateLoops(run_).run(
          vars, [&](std::span<const Pair> pairs) { return recurrence.add(pairs); },
          progress_.start());
      shared_.tables.foresee_pairs(recurrence);
    } catch (const std::bad_alloc&) {
    }
  }

  Slot& head() { return ring_[replayed_.load(std::memory_order_relaxed) % window_]; }

  // Takes the next chunk if fewer than `in_flight` are, and not too many arrivals wait.
  Taken take(ScoringThread& thread, std::uint64_t& chunk, std::size_t in_flight) {
    std::lock_guard lock(source_mutex_);
    if (source_.ended() || source_broken_ || stopping_.load(std::memory_order_relaxed)) {
      return Taken::over;
    }
    if (taken_ - replayed_.load(std::memory_order_acquire) >= in_flight ||
        arrivals_waiting_.load(std::memory_order_relaxed) >= arrivals_allowed_) {
      return Taken::full;
    }
    Slot& slot = ring_[taken_ % window_];
    chunk = taken_++;
    try {
      source_.next(thread.size.next(), most_handed, thread.chunk, slot.span);
    } catch (...) {
      // The loops stopped part way through the chunk, so no chunk can follow it.
      slot.failure = std::current_exception();
      source_broken_ = true;
    }
    if (source_.ended() || source_broken_) final_chunk_.store(chunk, std::memory_order_relaxed);
    return Taken::chunk;
  }

  // Scores the chunk and hands it to the replay; false if scoring failed, after which the thread's
  // scorer is not to be used again: it may have stopped half way through a candidate.
  bool score(ScoringThread& thread, std::uint64_t chunk) {
    Slot& slot = ring_[chunk % window_];
    if (!slot.failure) {
      const Clock::time_point start = Clock::now();
      try {
        thread.scorer.score(thread.chunk, slot.arrivals);
      } catch (...) {
        slot.failure = std::current_exception();
      }
      thread.size.measured(thread.chunk.size(), Clock::now() - start);
    }
    const bool scored = !slot.failure;
    arrivals_waiting_.fetch_add(slot.arrivals.size(), std::memory_order_relaxed);
    slot.scored.store(true);
    head_scored_.ring();
    return scored;
  }

  // Replays every scored chunk at the head of the window, in order; true once the last chunk of
  // the search has been replayed. Throws what taking or scoring a chunk threw, once every chunk
  // before it is replayed.
  bool replay_ready() {
    bool replayed = false;
    while (!finished_ && head().scored.load(std::memory_order_acquire)) {
      const std::uint64_t chunk = replayed_.load(std::memory_order_relaxed);
      Slot& slot = head();
      if (slot.failure) std::rethrow_exception(slot.failure);
      // The same offers, in the same order, as the merge of slices makes: every candidate that
      // enters the whole ranking entered its thread's. Each is offered with the candidates
      // before it taken, as the loops would have them, so that a save at its progress line (a
      // stop signal's) holds the ranking and the point of the same candidate.
      const ChunkSpan& span = slot.span;
      for (const BestEntry& entry : slot.arrivals) {
        if (entry.index >= span.first.candidates) {
          if (progress_.candidates() < span.first.candidates) progress_.took_through(span.first);
          progress_.took_before(entry.index);
        }
        const auto pairs = std::span<const Pair>(entry.pairs)
                               .first(static_cast<std::size_t>(run_.generator_count));
        if (record_candidate(table_, pairs, entry.score, entry.index, run_.core_size, out_,
                             arrivals_log(share_))) {
          shared_.replayed_last_row.store(table_.back().score, std::memory_order_relaxed);
        }
      }
      if (span.count > 0) {
        progress_.took_through(span.last);
      }
      failed_ = span.failed;
      finished_ = chunk == final_chunk_.load(std::memory_order_relaxed);
      arrivals_waiting_.fetch_sub(slot.arrivals.size(), std::memory_order_relaxed);
      slot.arrivals.clear();
      slot.scored.store(false, std::memory_order_relaxed);
      replayed_.store(chunk + 1);
      room_.ring();
      replayed = true;
    }
    if (replayed) progress_.checkpoint();
    return finished_;
  }

  // All at once, from the search thread: a thread takes a tenth of a millisecond or more to run
  // once made, and one that made the next ones itself would add that to theirs.
  void start_sharing_when_due() {
    const Clock::duration into = Clock::now() - started_;
    if (sharing_ || workers_.empty() || into < plan_.share_after) return;
    sharing_ = true;
    std::size_t wanted = workers_.size();
    if (plan_.work_per_thread > Clock::duration::zero()) {
      // The loops count the candidates to come at a few percent of what scoring them costs, and
      // only so far as to tell that every thread has work enough, or for `longest_count`, after
      // which the search is long enough for all.
      std::lock_guard lock(source_mutex_);
      const std::uint64_t start = progress_.start() != nullptr ? progress_.start()->candidates : 0;
      const std::uint64_t handed = source_.handed() - start;
      if (handed > 0) {
        const double each =
            std::chrono::duration<double>(into).count() / static_cast<double>(handed);
        const double per_thread = std::chrono::duration<double>(plan_.work_per_thread).count();
        // Bounded so that its conversion is defined however fast the pace.
        const double enough =
            std::min(per_thread * static_cast<double>(workers_.size()) / each, 0x1p62);
        const std::uint64_t ahead = source_.count_ahead(static_cast<std::uint64_t>(enough) + 1,
                                                        Clock::now() + plan_.longest_count);
        wanted = std::min(wanted,
                          static_cast<std::size_t>(static_cast<double>(ahead) * each / per_thread));
      }
    }
    for (std::size_t w = 0; w < wanted; ++w) start_worker(w);
  }

  void start_worker(std::size_t w) {
    if (stopping_.load()) return;
    try {
      workers_[w] = std::thread([this, w] { work(w); });
    } catch (const std::system_error&) {
      // No thread: the others score without it.
    } catch (const std::bad_alloc&) {
    }
  }

  void work(std::size_t w) {
    std::unique_ptr<ScoringThread> thread;
    try {
      thread = std::make_unique<ScoringThread>(shared_, run_, plan_, chunk_time);
    } catch (const std::bad_alloc&) {
      return;
    }
    {
      std::lock_guard lock(scorers_mutex_);
      worker_scorers_[w] = &thread->scorer;
      if (stopping_.load()) thread->scorer.cancel();
    }
    for (bool scoring = true; scoring && !stopping_.load(std::memory_order_relaxed);) {
      const std::uint64_t seen = replayed_.load();
      std::uint64_t chunk = 0;
      switch (take(*thread, chunk, window_)) {
        case Taken::over:
          scoring = false;
          break;
        case Taken::full:
          room_.wait([&] { return replayed_.load() != seen || stopping_.load(); });
          break;
        case Taken::chunk:
          scoring = score(*thread, chunk);
          break;
      }
    }
    std::lock_guard lock(scorers_mutex_);
    worker_scorers_[w] = nullptr;
  }

  void stop() {
    stopping_.store(true);
    {
      std::lock_guard lock(scorers_mutex_);
      own_.scorer.cancel();
      for (ChunkScorer* scorer : worker_scorers_) {
        if (scorer != nullptr) scorer->cancel();
      }
    }
    room_.ring();
    head_scored_.ring();
    for (std::thread& worker : workers_) {
      if (worker.joinable()) worker.join();
    }
  }

  const SharingPlan plan_;
  const RunSetup& run_;
  BestTable& table_;
  ConsoleOut out_;
  SearchProgress& progress_;
  SliceOfSearch* share_;
  SharedScoring shared_;

  std::mutex source_mutex_;
  ChunkSource source_;
  std::uint64_t taken_ = 0;
  bool source_broken_ = false;
  std::atomic<std::uint64_t> final_chunk_{std::numeric_limits<std::uint64_t>::max()};

  const std::size_t window_;
  std::unique_ptr<Slot[]> ring_;
  std::atomic<std::uint64_t> replayed_{0};
  Doorbell head_scored_;  // the search thread waits there for the chunk to replay next
  Doorbell room_;         // the other threads wait there for room in the window

  // The search thread's own.
  ScoringThread own_;
  bool own_broken_ = false;
  bool finished_ = false;
  const ExpressionText* failed_ = nullptr;
  Clock::time_point started_;
  bool sharing_ = false;

  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
  std::mutex scorers_mutex_;
  std::vector<ChunkScorer*> worker_scorers_;
  const std::size_t arrivals_allowed_;
  std::atomic<std::size_t> arrivals_waiting_{0};  // in chunks scored and not yet replayed
};

ParallelSearch::ParallelSearch(const RunSetup& run, BestTable& table, ConsoleOut out, int threads,
                               SearchProgress& progress, SliceOfSearch* share,
                               const SharingPlan& plan)
    : impl_(std::make_unique<Impl>(run, table, out, threads, progress, share, plan)) {}

ParallelSearch::~ParallelSearch() = default;

const ExpressionText* ParallelSearch::run() { return impl_->run(); }

}  // namespace bombsight
