#include "search/enumerate_candidates.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace bombsight {
namespace {

// Watching, the loops are told of to a watch as they run; not, they run as fast as they can.
template <bool watching>
class Enumeration {
 public:
  Enumeration(const RunSetup& run, std::span<const CandidateLoops::Compiled> compiled,
              Variables& vars, const CandidateVisitor& visit, const SearchPoint* from,
              LoopWatch* watch)
      : run_(run), compiled_(compiled), vars_(vars), visit_(visit), watch_(watch) {
    if (from != nullptr) pairs_ = from->pairs;
    if (!watching) return;
    // A single value, whose condition and step are "0", tries its value once: nothing to see.
    for (int g = 0; g < run.generator_count; ++g) {
      const Generator& generator = run.generators[g];
      watched_[2 * g] = is_loop(generator.offset_cond, generator.offset_step);
      watched_[2 * g + 1] = is_loop(generator.increment_cond, generator.increment_step);
      // Going on from a point, the loops have run before.
      seen_[2 * g].ran = seen_[2 * g + 1].ran = from != nullptr;
    }
  }

  // Runs the loops of generator `depth` and of every generator after it. Returns false once a
  // text has failed, leaving it in failed_, or once the visitor has asked to stop. Resuming, the
  // loops stand where a candidate left them: no init runs, and the candidate is not visited again.
  bool run_loops(int depth, bool resuming) {
    if (depth == run_.generator_count) {
      return resuming ||
             visit_(std::span<const Pair>(pairs_.data(), static_cast<std::size_t>(depth)));
    }
    const Generator& g = run_.generators[depth];
    const CandidateLoops::Compiled& c = compiled_[static_cast<std::size_t>(depth)];
    Pair& pair = pairs_[depth];
    std::int32_t condition = 0;
    [[maybe_unused]] const auto loop = static_cast<std::size_t>(2 * depth);
    [[maybe_unused]] bool first_offset = !resuming;
    if (!resuming && !evaluate_into(c.offset_init, g.offset_init, pair.offset)) return false;
    do {
      [[maybe_unused]] bool first_increment = !resuming;
      if (!resuming && !evaluate_into(c.increment_init, g.increment_init, pair.increment)) {
        return false;
      }
      do {
        if (!run_loops(depth + 1, resuming)) return false;
        resuming = false;
        [[maybe_unused]] const std::int32_t tried = pair.increment;
        if (!evaluate_into(c.increment_step, g.increment_step, pair.increment)) return false;
        if (!evaluate_into(c.increment_cond, g.increment_cond, condition)) return false;
        if constexpr (watching) {
          if (watched_[loop + 1]) {
            look_at_pass(loop + 1, first_increment, tried, pair.increment, condition);
          }
          first_increment = false;
        }
      } while (condition != 0);
      [[maybe_unused]] const std::int32_t tried = pair.offset;
      if (!evaluate_into(c.offset_step, g.offset_step, pair.offset)) return false;
      if (!evaluate_into(c.offset_cond, g.offset_cond, condition)) return false;
      if constexpr (watching) {
        if (watched_[loop]) look_at_pass(loop, first_offset, tried, pair.offset, condition);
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
      failed_ = &text;
      watch_->text_failed(text, status == eval_division_by_zero ? &division_ : nullptr);
      return false;
    }
  }

  // What the watch hears of each loop, 2 × generator for its offset loop, one more for its
  // increment loop.
  struct Seen {
    bool ran = false;        // a pass has run
    bool repeating = false;  // the last pass stepped to the value it had tried, `variables` then
    bool told = false;       // told of as never ending
    Variables variables{};
  };

  static bool is_loop(const ExpressionText& cond, const ExpressionText& step) {
    return std::strcmp(cond.data(), "0") != 0 || std::strcmp(step.data(), "0") != 0;
  }
  static LoopPlace place_of(std::size_t loop) {
    return {static_cast<int>(loop / 2), loop % 2 == 1};
  }

  // After a pass of `loop` that tried `tried`, stepped to `now` and found its condition
  // `condition`. The loops run the same from the same variables, so a loop whose step comes back
  // to the value just tried with the variables as they were the pass before runs for ever. Most
  // passes step on, and cost a comparison.
  void look_at_pass(std::size_t loop, bool first_pass, std::int32_t tried, std::int32_t now,
                    std::int32_t condition) {
    Seen& seen = seen_[loop];
    if (first_pass && !seen.ran) [[unlikely]] {
      seen.ran = true;
      if (condition == 0) watch_->loop_tried_one(place_of(loop), tried);
    }
    // A loop ends with its condition 0, so a loop entered again starts with nothing repeating.
    if (now != tried || condition == 0 || seen.told) [[likely]] {
      seen.repeating = false;
      return;
    }
    look_at_repeat(loop, now);
  }

  [[gnu::noinline]] void look_at_repeat(std::size_t loop, std::int32_t value) {
    Seen& seen = seen_[loop];
    if (seen.repeating && seen.variables == vars_) {
      seen.told = true;
      watch_->loop_never_ends(place_of(loop), value);
      return;
    }
    seen.repeating = true;
    seen.variables = vars_;
  }

  const RunSetup& run_;
  std::span<const CandidateLoops::Compiled> compiled_;
  Variables& vars_;
  const CandidateVisitor& visit_;
  LoopWatch* const watch_;
  std::array<Pair, max_generators> pairs_{};
  const ExpressionText* failed_ = nullptr;
  CompiledExpression::DivisionByZero division_;
  std::array<bool, 2 * max_generators> watched_{};
  std::array<Seen, 2 * max_generators> seen_{};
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
  for (int g = 0; g < run.generator_count; ++g) compiled_.emplace_back(run.generators[g]);
}

const ExpressionText* CandidateLoops::run(Variables& vars, const CandidateVisitor& visit,
                                          const SearchPoint* from, LoopWatch* watch) const {
  if (from != nullptr) vars = from->variables;
  if (watch != nullptr) {
    Enumeration<true> enumeration(run_, compiled_, vars, visit, from, watch);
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
  if (count == 0) return from;
  Variables vars{};
  SearchPoint point = from;
  std::uint64_t left = count;
  [[maybe_unused]] const ExpressionText* failed = CandidateLoops(run).run(
      vars,
      [&](std::span<const Pair> pairs) {
        if (--left > 0) return true;
        point.variables = vars;
        std::copy(pairs.begin(), pairs.end(), point.pairs.begin());
        return false;
      },
      &from);
  // The loops went past these candidates once already, and they run the same way again.
  assert(failed == nullptr && left == 0);
  point.candidates = from.candidates + count;
  return point;
}

}  // namespace bombsight
