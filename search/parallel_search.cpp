#include "search/parallel_search.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "console/break_hook.h"
#include "expr/evaluate.h"
#include "score/core_math.h"
#include "score/fast_scorer.h"
#include "score/score_memo.h"
#include "search/enumerate_candidates.h"
#include "search/scoring_pool.h"
#include "search/usable_cpus.h"

namespace bombsight {
namespace {

bool has_zero_increment(std::span<const Pair> pairs) {
  return std::any_of(pairs.begin(), pairs.end(), [](const Pair& p) { return p.increment == 0; });
}

// A set of steps that may report steps it never held, but never misses one it holds.
class StepFilter {
 public:
  void add(std::uint32_t step) { bits_[index(step)] = true; }
  bool may_hold(std::uint32_t step) const { return bits_[index(step)]; }

 private:
  static std::size_t index(std::uint32_t step) {
    return static_cast<std::size_t>((step * 0x9e3779b1u) >> 16);
  }
  std::vector<bool> bits_ = std::vector<bool>(std::size_t{1} << 16);
};

}  // namespace

// Everything the parallel search keeps while it runs. Whichever way the search ends, by its last
// candidate, by an exception thrown at the break prompt or by one that a scorer ran into, its
// destructor stops the workers before anything else of it goes.
//
// Who owns what: the search thread alone runs the loops and the evaluator, writes the results
// table and the console, and keeps the memo, the memo keys and the step filter. The scoring
// tables are shared read-only, but for the bound's table that the first scorer needing it makes
// under a once-flag. Each scorer belongs to one thread; the limit's threshold is written by the
// search thread alone and read by every scorer. The batches pass between the threads as the pool
// describes.
class ParallelSearch::Impl {
 public:
  Impl(const RunSetup& run, BestTable& table, ConsoleOut out, int threads, SearchProgress& progress,
       SliceOfSearch* share)
      : run_(run),
        table_(table),
        out_(out),
        progress_(progress),
        share_(share),
        enumerated_(progress.candidates()),
        tables_(run.core_size, run.target_size),
        memo_(run.core_size, run.generator_count),
        keys_(ScoringPool::batch_count * ScoringPool::batch_size),
        first_variables_(ScoringPool::batch_count),
        pool_(tables_, limit_, run.generator_count, worker_count(threads)) {
    limit_.threshold = table.back().score;
  }

  const ExpressionText* run() {
    const ExpressionText* failed = CandidateLoops(run_).run(
        variables_,
        [this](std::span<const Pair> pairs) {
          take_pending_break();
          add(pairs);
          return true;
        },
        progress_.start(), progress_.loop_watch());
    if (batch_ != nullptr) submit();
    while (!pool_.empty()) take_ready_or_help();
    return failed;
  }

 private:
  static int worker_count(int threads) {
    // The search thread scores too whenever it would wait.
    return (threads > 0 ? threads : usable_cpus()) - 1;
  }

  // The first generator's step as a cell of the core, and that of the candidate's mirror image.
  std::uint32_t first_step(std::span<const Pair> pairs) const {
    return cell_of(pairs[0].increment);
  }
  std::uint32_t negated_first_step(std::span<const Pair> pairs) const {
    const std::uint32_t step = first_step(pairs);
    return step == 0 ? 0 : static_cast<std::uint32_t>(run_.core_size) - step;
  }

  // Every later generator's offsets and steps handed out, each as a cell of the core.
  void note_values(std::span<const Pair> pairs) {
    for (std::size_t g = 1; g < pairs.size(); ++g) {
      seen_values_[2 * g - 2].add(cell_of(pairs[g].offset));
      seen_values_[2 * g - 1].add(cell_of(pairs[g].increment));
    }
  }
  // Whether the candidate's mirror image, all its values negated, may be handed out later: a
  // candidate of middling cost is remembered only then, for remembering costs about as much as
  // such a candidate's scoring. Every later generator's values must have been seen negated
  // already, unless a value is the first step, whose negation comes with the mirror's first step.
  // The guess only decides what is remembered, never what a result is.
  bool mirror_may_come(std::span<const Pair> pairs) const {
    const std::uint32_t first = first_step(pairs);
    auto negated_seen = [&](std::size_t slot, std::int32_t value) {
      const std::uint32_t cell = cell_of(value);
      const std::uint32_t negated =
          cell == 0 ? 0 : static_cast<std::uint32_t>(run_.core_size) - cell;
      return cell == first || seen_values_[slot].may_hold(negated);
    };
    for (std::size_t g = 1; g < pairs.size(); ++g) {
      if (!negated_seen(2 * g - 2, pairs[g].offset) || !negated_seen(2 * g - 1, pairs[g].increment))
        return false;
    }
    return true;
  }
  std::uint32_t cell_of(std::int32_t value) const {
    return static_cast<std::uint32_t>(reduce_into_core(value, run_.core_size));
  }

  // The memo key of candidate i of a batch, once it is worth having.
  std::optional<ScoreMemo::Key>& key(std::uint64_t batch, std::size_t i) {
    return keys_[(batch % ScoringPool::batch_count) * ScoringPool::batch_size + i];
  }

  void add(std::span<const Pair> pairs) {
    if (batch_ == nullptr) {
      while (pool_.full()) take_ready_or_help();
      batch_ = &pool_.next_batch();
      first_variables_[pool_.next_number() % ScoringPool::batch_count] = variables_;
    }
    const std::size_t i = batch_->size();
    // Candidates of other slices pass through unscored, so that results are still taken in the
    // whole search's order and counted. Every candidate counts in the dealing, those with nothing
    // to score too: a slice scores the same candidates whatever the others hold.
    const bool ours = scores(share_, enumerated_++);
    if (pairs.empty() || has_zero_increment(pairs) || !ours) {
      const ScoringPool::Result zero = 0;
      batch_->add(pairs, &zero);
    } else {
      batch_->add(pairs, nullptr);
      // A result is found again when the candidate's mirror image was remembered (costly to
      // score, or of middling cost with its mirror likely to come), and a mirror's first step is
      // the negated first step.
      std::optional<ScoreMemo::Key>& k = key(pool_.next_number(), i);
      k.reset();
      note_values(pairs);
      if (mirror_first_steps_.may_hold(negated_first_step(pairs))) {
        k = memo_.key_of(pairs);
        memo_.prefetch(*k);
      }
    }
    if (batch_->full()) submit();
  }

  // Looks the batch up in the memo, now that its entries are in the cache, and hands it over.
  void submit() {
    for (std::size_t i = 0; i < batch_->size(); ++i) {
      ScoringPool::Result result;
      const std::optional<ScoreMemo::Key>& k = key(pool_.next_number(), i);
      if (batch_->scored(i) && k && memo_.find(*k, result)) batch_->know(i, result);
    }
    pool_.submit();
    batch_ = nullptr;
    take_ready();
  }

  // Offers every scored batch at the front of the queue to the results table, in order.
  void take_ready() {
    if (pool_.empty() || !pool_.front_ready()) return;
    do {
      const ScoringPool::Batch& batch = pool_.front();
      for (std::size_t i = 0; i < batch.size(); ++i) {
        const ScoringPool::Result& result = batch.result(i);
        if (batch.scored(i) &&
            (batch.costly(i) || (batch.middling(i) && mirror_may_come(batch.pairs(i))))) {
          std::optional<ScoreMemo::Key>& k = key(pool_.front_number(), i);
          if (!k) k = memo_.key_of(batch.pairs(i));
          memo_.remember(*k, result);
          mirror_first_steps_.add(first_step(batch.pairs(i)));
        }
        // A cut candidate could not beat the last row when it was scored, and that row only
        // rises.
        if (result && record_candidate(table_, batch.pairs(i), *result, progress_.candidates(),
                                       run_.core_size, out_, arrivals_log(share_))) {
          limit_.threshold.store(table_.back().score, std::memory_order_relaxed);
        }
        if (i == 0) {
          progress_.took(first_variables_[pool_.front_number() % ScoringPool::batch_count],
                         batch.pairs(0));
        } else {
          progress_.took_next();
        }
      }
      pool_.pop();
    } while (!pool_.empty() && pool_.front_ready());
    progress_.checkpoint();
  }

  void take_ready_or_help() {
    take_ready();
    if (pool_.empty() || pool_.front_ready()) return;
    // The break key is served between batches while the search thread waits or helps.
    take_pending_break();
    progress_.checkpoint();
    if (!pool_.help()) std::this_thread::yield();
  }

  const RunSetup& run_;
  BestTable& table_;
  ConsoleOut out_;
  SearchProgress& progress_;
  SliceOfSearch* share_;
  // The search's own variables, which the loops' texts read and assign.
  Variables variables_{};
  std::uint64_t
      enumerated_;  // candidates the loops have handed out, those before the start among them
  ScoringTables tables_;
  ScoreLimit limit_;
  ScoreMemo memo_;
  std::vector<std::optional<ScoreMemo::Key>> keys_;  // the memo keys of the batches in the pool
  // The variables at the first candidate of each batch in the pool: where the loops stood then.
  std::vector<std::array<std::int32_t, 26>> first_variables_;
  StepFilter mirror_first_steps_;  // the first steps of the candidates remembered
  // The values of each later generator handed out so far, offsets and steps apart.
  std::array<StepFilter, 2 * (max_generators - 1)> seen_values_;
  ScoringPool pool_;
  ScoringPool::Batch* batch_ = nullptr;  // the batch being filled
};

ParallelSearch::ParallelSearch(const RunSetup& run, BestTable& table, ConsoleOut out, int threads,
                               SearchProgress& progress, SliceOfSearch* share)
    : impl_(std::make_unique<Impl>(run, table, out, threads, progress, share)) {}

ParallelSearch::~ParallelSearch() = default;

const ExpressionText* ParallelSearch::run() { return impl_->run(); }

}  // namespace bombsight
