#include "search/search.h"

#include <optional>

#include "console/break_hook.h"
#include "expr/evaluate.h"
#include "score/score_candidate.h"
#include "search/candidates_taken.h"
#include "search/enumerate_candidates.h"
#include "search/parallel_search.h"

namespace bombsight {

const ExpressionText* search_with_model(const RunSetup& run, BestTable& table,
                                        std::span<std::uint8_t> core, std::FILE* out,
                                        SearchProgress* progress, SliceOfSearch* share) {
  SearchProgress from_the_start;
  SearchProgress& kept = progress != nullptr ? *progress : from_the_start;
  return enumerate_candidates(
      run,
      [&](std::span<const Pair> pairs) {
        take_pending_break();
        const std::uint64_t index = kept.candidates();
        if (scores(share, index)) {
          const Score score = score_candidate(run.core_size, run.target_size, pairs, core);
          record_candidate(table, pairs, score, index, run.core_size, out, arrivals_log(share));
        }
        kept.took(variables, pairs);
        add_candidates_taken(1);
        kept.checkpoint();
        return true;
      },
      kept.start());
}

const ExpressionText* search(const RunSetup& run, BestTable& table, std::span<std::uint8_t> core,
                             std::FILE* out, int threads, SearchProgress* progress,
                             SliceOfSearch* share) {
  SearchProgress from_the_start;
  SearchProgress& kept = progress != nullptr ? *progress : from_the_start;
  const std::optional<const ExpressionText*> failed =
      search_in_parallel(run, table, out, threads, kept, share);
  // No memory for the fast scorers beside the core, or no threads: the core itself still does.
  if (!failed) return search_with_model(run, table, core, out, &kept, share);
  return *failed;
}

}  // namespace bombsight
