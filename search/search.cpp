#include "search/search.h"

#include <exception>
#include <string>

#include "console/break_hook.h"
#include "console/output.h"
#include "score/score_candidate.h"
#include "search/candidates_taken.h"
#include "search/enumerate_candidates.h"
#include "search/parallel_search.h"

namespace bombsight {
namespace {

[[noreturn]] void exit_on_expression_error(const ExpressionText& text) {
  std::string message = "Expression error: \"" + std::string(text.data()) + "\"\n";
  std::fputs(message.c_str(), stderr);
  end_program(1);
}

}  // namespace

void search_with_model(const RunSetup& run, BestTable& table, std::span<std::uint8_t> core,
                       std::FILE* out) {
  const ExpressionText* failed = enumerate_candidates(run, [&](std::span<const Pair> pairs) {
    take_pending_break();
    std::int32_t score = score_candidate(run.core_size, run.target_size, pairs, core);
    record_candidate(table, pairs, score, run.core_size, out);
    add_candidates_taken(1);
  });
  if (failed != nullptr) exit_on_expression_error(*failed);
}

void search(const RunSetup& run, BestTable& table, std::span<std::uint8_t> core, std::FILE* out,
            int threads) {
  const ExpressionText* failed = nullptr;
  try {
    failed = search_in_parallel(run, table, out, threads);
  } catch (const std::exception&) {
    // No memory for the fast scorers beside the core, or no threads: the core itself still does.
    search_with_model(run, table, core, out);
    return;
  }
  if (failed != nullptr) exit_on_expression_error(*failed);
}

}  // namespace bombsight
