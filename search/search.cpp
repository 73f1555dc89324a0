#include "search/search.h"

#include <exception>
#include <string>

#include "console/break_hook.h"
#include "console/output.h"
#include "score/score_candidate.h"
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

std::uint64_t search_with_model(const RunSetup& run, BestTable& table, std::span<std::uint8_t> core,
                                std::FILE* out) {
  std::uint64_t tried = 0;
  const ExpressionText* failed = enumerate_candidates(run, [&](std::span<const Pair> pairs) {
    take_pending_break();
    std::int32_t score = score_candidate(run.core_size, run.target_size, pairs, core);
    record_candidate(table, pairs, score, run.core_size, out);
    ++tried;
  });
  if (failed != nullptr) exit_on_expression_error(*failed);
  return tried;
}

std::uint64_t search(const RunSetup& run, BestTable& table, std::span<std::uint8_t> core,
                     std::FILE* out, int threads) {
  ParallelSearchResult result;
  try {
    result = search_in_parallel(run, table, out, threads);
  } catch (const std::exception&) {
    // No memory for the fast scorers beside the core, or no threads: the core itself still does.
    return search_with_model(run, table, core, out);
  }
  if (result.failed != nullptr) exit_on_expression_error(*result.failed);
  return result.tried;
}

}  // namespace bombsight
