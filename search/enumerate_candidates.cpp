#include "search/enumerate_candidates.h"

#include <array>
#include <cstdint>

#include "expr/evaluate.h"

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

}  // namespace bombsight
