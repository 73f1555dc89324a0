#include "search/search.h"

#include <new>
#include <optional>
#include <span>
#include <system_error>

#include "console/break_hook.h"
#include "expr/evaluate.h"
#include "score/score_candidate.h"
#include "search/enumerate_candidates.h"

namespace bombsight {

namespace {

// The model's search, once its start has been told.
const ExpressionText* model_search(const RunSetup& run, BestTable& table,
                                   std::span<std::uint8_t> core, ConsoleOut out,
                                   SearchProgress& progress, SliceOfSearch* share) {
  // The search's own variables, which the loops' texts read and assign.
  Variables variables{};
  std::optional<WatchedLoops> watched;
  if (progress.loop_watch() != nullptr) {
    watched.emplace(run, *progress.loop_watch(), progress.start() != nullptr);
  }
  const ExpressionText* failed = CandidateLoops(run).run(
      variables,
      [&](std::span<const Pair> pairs) {
        take_pending_break();
        const std::uint64_t index = progress.candidates();
        if (scores(share, index)) {
          const Score score = score_candidate(run.core_size, run.target_size, pairs, core);
          record_candidate(table, pairs, score, index, run.core_size, out, arrivals_log(share));
        }
        progress.took(variables, pairs);
        progress.checkpoint();
        return true;
      },
      progress.start(), watched ? &*watched : nullptr);
  if (failed == nullptr) progress.finished();
  return failed;
}

}  // namespace

Search::Search(const RunSetup& run, BestTable& table, ConsoleOut out, Scorers scorers, int threads,
               SearchProgress* progress, SliceOfSearch* share)
    : run_(run),
      table_(table),
      out_(out),
      progress_(progress != nullptr ? *progress : from_the_start_),
      share_(share) {
  if (scorers == Scorers::fastest) {
    // Only here, before the first candidate, may the search give way to the model: once a line is
    // out, starting again would print it twice.
    try {
      fast_.emplace(run, table, out, threads, progress_, share);
      return;
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
  }
  core_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(run.core_size)]);
}

Search::~Search() = default;

const ExpressionText* Search::run() {
  progress_.started();
  if (!fast_) {
    return model_search(run_, table_,
                        std::span(core_.get(), static_cast<std::size_t>(run_.core_size)), out_,
                        progress_, share_);
  }
  const ExpressionText* failed = fast_->run();
  if (failed == nullptr) progress_.finished();
  return failed;
}

}  // namespace bombsight
