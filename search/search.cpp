#include "search/search.h"

#include <optional>

#include "console/break_hook.h"
#include "score/score_candidate.h"
#include "search/candidates_taken.h"
#include "search/enumerate_candidates.h"
#include "search/parallel_search.h"

namespace bombsight {

const ExpressionText* search_with_model(const RunSetup& run, BestTable& table,
                                        std::span<std::uint8_t> core, std::FILE* out) {
  return enumerate_candidates(run, [&](std::span<const Pair> pairs) {
    take_pending_break();
    const Score score = score_candidate(run.core_size, run.target_size, pairs, core);
    record_candidate(table, pairs, score, run.core_size, out);
    add_candidates_taken(1);
  });
}

const ExpressionText* search(const RunSetup& run, BestTable& table, std::span<std::uint8_t> core,
                             std::FILE* out, int threads) {
  const std::optional<const ExpressionText*> failed = search_in_parallel(run, table, out, threads);
  // No memory for the fast scorers beside the core, or no threads: the core itself still does.
  if (!failed) return search_with_model(run, table, core, out);
  return *failed;
}

}  // namespace bombsight
