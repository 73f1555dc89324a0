#include "search/search.h"

#include <optional>

#include "console/break_hook.h"
#include "expr/evaluate.h"
#include "score/score_candidate.h"
#include "search/candidates_taken.h"
#include "search/enumerate_candidates.h"
#include "search/parallel_search.h"

namespace bombsight {

namespace {

// The model's search, once its start has been told.
const ExpressionText* model_search(const RunSetup& run, BestTable& table,
                                   std::span<std::uint8_t> core, std::FILE* out,
                                   SearchProgress& progress, SliceOfSearch* share) {
  const ExpressionText* failed = enumerate_candidates(
      run,
      [&](std::span<const Pair> pairs) {
        take_pending_break();
        const std::uint64_t index = progress.candidates();
        if (scores(share, index)) {
          const Score score = score_candidate(run.core_size, run.target_size, pairs, core);
          record_candidate(table, pairs, score, index, run.core_size, out, arrivals_log(share));
        }
        progress.took(variables, pairs);
        add_candidates_taken(1);
        progress.checkpoint();
        return true;
      },
      progress.start());
  if (failed == nullptr) progress.finished();
  return failed;
}

}  // namespace

const ExpressionText* search_with_model(const RunSetup& run, BestTable& table,
                                        std::span<std::uint8_t> core, std::FILE* out,
                                        SearchProgress* progress, SliceOfSearch* share) {
  SearchProgress from_the_start;
  SearchProgress& kept = progress != nullptr ? *progress : from_the_start;
  kept.started();
  return model_search(run, table, core, out, kept, share);
}

const ExpressionText* search(const RunSetup& run, BestTable& table, std::span<std::uint8_t> core,
                             std::FILE* out, int threads, SearchProgress* progress,
                             SliceOfSearch* share) {
  SearchProgress from_the_start;
  SearchProgress& kept = progress != nullptr ? *progress : from_the_start;
  kept.started();
  const std::optional<const ExpressionText*> failed =
      search_in_parallel(run, table, out, threads, kept, share);
  // No memory for the fast scorers beside the core, or no threads: the core itself still does.
  if (!failed) return model_search(run, table, core, out, kept, share);
  if (*failed == nullptr) kept.finished();
  return *failed;
}

}  // namespace bombsight
