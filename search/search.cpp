#include "search/search.h"

#include <cstdlib>
#include <string>

#include "console/break_hook.h"
#include "console/output.h"
#include "expr/evaluate.h"
#include "search/score_candidate.h"

namespace bombsight {
namespace {

class Enumeration {
 public:
  Enumeration(const RunSetup& run, const CandidateVisitor& visit) : run_(run), visit_(visit) {}

  // Runs the loops of generator `depth` and of every generator after it. Returns false once a
  // text has failed, leaving it in failed_.
  bool run_loops(int depth) {
    if (depth == run_.generator_count) {
      visit_(std::span<const Pair>(pairs_.data(), static_cast<std::size_t>(depth)));
      return true;
    }
    const Generator& g = run_.generators[depth];
    Pair& pair = pairs_[depth];
    std::int32_t condition = 0;
    if (!evaluate_into(g.offset_init, pair.offset)) return false;
    do {
      if (!evaluate_into(g.increment_init, pair.increment)) return false;
      do {
        if (!run_loops(depth + 1)) return false;
        if (!evaluate_into(g.increment_step, pair.increment)) return false;
        if (!evaluate_into(g.increment_cond, condition)) return false;
      } while (condition != 0);
      if (!evaluate_into(g.offset_step, pair.offset)) return false;
      if (!evaluate_into(g.offset_cond, condition)) return false;
    } while (condition != 0);
    return true;
  }

  const ExpressionText* failed() const { return failed_; }

 private:
  bool evaluate_into(const ExpressionText& text, std::int32_t& destination) {
    if (evaluate(text.data(), destination) == eval_ok) return true;
    failed_ = &text;
    return false;
  }

  const RunSetup& run_;
  const CandidateVisitor& visit_;
  std::array<Pair, max_generators> pairs_{};
  const ExpressionText* failed_ = nullptr;
};

}  // namespace

const ExpressionText* enumerate_candidates(const RunSetup& run, const CandidateVisitor& visit) {
  Enumeration enumeration(run, visit);
  enumeration.run_loops(0);
  return enumeration.failed();
}

void search(const RunSetup& run, BestTable& table, std::span<std::uint8_t> core, std::FILE* out) {
  const ExpressionText* failed = enumerate_candidates(run, [&](std::span<const Pair> pairs) {
    take_pending_break();
    std::int32_t score = score_candidate(run.core_size, run.target_size, pairs, core);
    record_candidate(table, pairs, score, run.core_size, out);
  });
  if (failed != nullptr) {
    std::string message = "Expression error: \"" + std::string(failed->data()) + "\"\n";
    std::fputs(message.c_str(), stderr);
    std::exit(1);
  }
}

}  // namespace bombsight
