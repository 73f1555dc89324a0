/*
 * Walks the nested loops of a run's generators and hands each combination of offsets and
 * increments to a visitor. The texts are compiled once per CandidateLoops; each run then recurses
 * one level per generator, the offset loop outside the increment loop, and calls the visitor at
 * the deepest level. Where the loops stand is held entirely by the variables and the current
 * pairs, which is why a SearchPoint with both is enough to go on from. A run ends when the loops
 * do, when the visitor returns false or when a text fails, and only the last gives a non-null
 * result.
 */
#include "search/enumerate_candidates.h"

#include <array>
#include <cassert>
#include <cstdint>

namespace bombsight {
namespace {

// Watching, the loops tell what they are seen to do as they run; not, they run as fast as they
// can.
template <bool watching>
class Enumeration {
 public:
  Enumeration(const RunSetup& run, std::span<const CandidateLoops::Compiled> compiled,
              Variables& vars, const CandidateVisitor& visit, const SearchPoint* from,
              WatchedLoops* watched)
      : run_(run), compiled_(compiled), vars_(vars), visit_(visit), watched_(watched) {
    // A resumed run skips the inits that would fill the pairs, and the outer ones are handed out
    // again before their own loops step.
    if (from != nullptr) pairs_ = from->pairs;
  }

  // Runs the loops of generator `depth` and of every generator after it. Returns false once a
  // text has failed, leaving it in failed_, or once the visitor has asked to stop. Resuming, the
  // loops stand where a candidate left them: no init runs, and the candidate is not visited again.
  bool run_loops(int depth, bool resuming) {
    // With no generators this is reached at once, and the visitor gets a single empty candidate.
    // Resuming, true sends the innermost loop straight on to its step.
    if (depth == run_.generator_count) {
      return resuming ||
             visit_(std::span<const Pair>(pairs_.data(), static_cast<std::size_t>(depth)));
    }
    const Generator& g = run_.generators[depth];
    const CandidateLoops::Compiled& c = compiled_[static_cast<std::size_t>(depth)];
    Pair& pair = pairs_[depth];
    std::int32_t condition = 0;
    // Each generator has two loops for the watch, offset then increment: generator 1 has 2 and 3.
    [[maybe_unused]] const auto loop = static_cast<std::size_t>(2 * depth);
    [[maybe_unused]] bool first_offset = !resuming;
    if (!resuming && !evaluate_into(c.offset_init, g.offset_init, pair.offset)) return false;
    // The condition is tested after the pass, so a loop's first value is tried even if its
    // condition is false from the start.
    do {
      [[maybe_unused]] bool first_increment = !resuming;
      if (!resuming && !evaluate_into(c.increment_init, g.increment_init, pair.increment)) {
        return false;
      }
      do {
        if (!run_loops(depth + 1, resuming)) return false;
        // Only the way down to the saved candidate skips the inits. From here on, inner loops
        // start afresh on each pass.
        resuming = false;
        [[maybe_unused]] const std::int32_t tried = pair.increment;
        // The step runs before the condition, which therefore sees the variables as the step left
        // them: a=1,a<3,a=a+1 tries 1 and 2. The pair takes the value of the step's text.
        if (!evaluate_into(c.increment_step, g.increment_step, pair.increment)) return false;
        if (!evaluate_into(c.increment_cond, g.increment_cond, condition)) return false;
        if constexpr (watching) {
          if (watched_->watched(loop + 1)) {
            watched_->look_at_pass(loop + 1, first_increment, tried, pair.increment, condition,
                                   vars_);
          }
          first_increment = false;
        }
      } while (condition != 0);
      [[maybe_unused]] const std::int32_t tried = pair.offset;
      if (!evaluate_into(c.offset_step, g.offset_step, pair.offset)) return false;
      if (!evaluate_into(c.offset_cond, g.offset_cond, condition)) return false;
      if constexpr (watching) {
        if (watched_->watched(loop)) {
          watched_->look_at_pass(loop, first_offset, tried, pair.offset, condition, vars_);
        }
        first_offset = false;
      }
    } while (condition != 0);
    return true;
  }

  const ExpressionText* failed() const { return failed_; }

 private:
  bool evaluate_into(const CompiledExpression& code, const ExpressionText& text,
                     std::int32_t& destination) {
    if constexpr (!watching) {
      if (code.run(destination, vars_) == eval_ok) return true;
      failed_ = &text;
      return false;
    } else {
      const int status = code.run(destination, vars_, &division_);
      if (status == eval_ok) return true;
      // Points at the text itself, not at a copy, so the caller can tell which one failed.
      failed_ = &text;
      watched_->text_failed(text, status == eval_division_by_zero ? &division_ : nullptr);
      return false;
    }
  }

  const RunSetup& run_;
  std::span<const CandidateLoops::Compiled> compiled_;
  Variables& vars_;
  const CandidateVisitor& visit_;
  WatchedLoops* const watched_;
  // One array serves all depths, and the visitor's span looks into it. The next step overwrites
  // it, so a visitor must copy the pairs it wants to keep.
  std::array<Pair, max_generators> pairs_{};
  const ExpressionText* failed_ = nullptr;
  CompiledExpression::DivisionByZero division_;
};

}  // namespace

CandidateLoops::Compiled::Compiled(const Generator& g)
    : offset_init(g.offset_init.data()),
      offset_cond(g.offset_cond.data()),
      offset_step(g.offset_step.data()),
      increment_init(g.increment_init.data()),
      increment_cond(g.increment_cond.data()),
      increment_step(g.increment_step.data()) {}

CandidateLoops::CandidateLoops(const RunSetup& run) : run_(run) {
  // Kept in generator order, since the loops use the depth as the index.
  for (int g = 0; g < run.generator_count; ++g) compiled_.emplace_back(run.generators[g]);
}

const ExpressionText* CandidateLoops::run(Variables& vars, const CandidateVisitor& visit,
                                          const SearchPoint* from, WatchedLoops* watched) const {
  // Resuming replaces whatever the caller had in `vars`. The loops then work on the caller's
  // object, so a visitor that can see it reads the current candidate's values there.
  if (from != nullptr) vars = from->variables;
  if (watched != nullptr) {
    Enumeration<true> enumeration(run_, compiled_, vars, visit, from, watched);
    // The returned false could mean a stop or a failure, so it is ignored and failed() tells them
    // apart.
    enumeration.run_loops(0, from != nullptr);
    return enumeration.failed();
  }
  Enumeration<false> enumeration(run_, compiled_, vars, visit, from, nullptr);
  enumeration.run_loops(0, from != nullptr);
  return enumeration.failed();
}

const ExpressionText* enumerate_candidates(const RunSetup& run, const CandidateVisitor& visit,
                                           const SearchPoint* from) {
  Variables vars{};
  return CandidateLoops(run).run(vars, visit, from);
}

SearchPoint advance_point(const RunSetup& run, const SearchPoint& from, std::uint64_t count) {
  return point_after(CandidateLoops(run), {}, &from, count);
}

SearchPoint point_after(const CandidateLoops& loops, Variables vars, const SearchPoint* from,
                        std::uint64_t count) {
  // Nothing to go past. Without `from`, the count must be at least 1, as --left would wrap around
  // from 0.
  if (count == 0 && from != nullptr) return *from;
  SearchPoint point;
  std::uint64_t left = count;
  [[maybe_unused]] const ExpressionText* failed = loops.run(
      vars,
      [&](std::span<const Pair> pairs) {
        // With a count of 3, left goes 2, 1, 0 and the third candidate's state is saved. Stopping
        // right there keeps the step from changing the variables first.
        if (--left > 0) return true;
        point.variables = vars;
        std::copy(pairs.begin(), pairs.end(), point.pairs.begin());
        return false;
      },
      from);
  // The loops went past these candidates once already, and they run the same way again.
  assert(failed == nullptr && left == 0);
  // Places count from the start of the whole search: 3 candidates on from a point at 100 is 103.
  point.candidates = (from != nullptr ? from->candidates : 0) + count;
  return point;
}

}  // namespace bombsight
