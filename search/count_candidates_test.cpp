/*
 * Checks the candidate count against a plain enumeration, and checks when the count asks whether
 * to go on. Runs are built from short loop texts, compiled into loops and counted from given
 * starting variables. The cases compare two walks of the same loops, so they show that the results
 * agree, not that the loops are right.
 */
#include "search/count_candidates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "expr/evaluate.h"
#include "search/enumerate_candidates.h"

namespace bombsight {
namespace {

void set(ExpressionText& text, const char* value) { std::strcpy(text.data(), value); }

// A run whose generators' loops are given as the dialog takes them: "offset; increment", each a
// value or "init,cond,step".
RunSetup run_of(const std::vector<std::vector<std::string>>& generators) {
  RunSetup run;
  for (const std::vector<std::string>& texts : generators) {
    // Takes the next free generator, so the list may hold at most max_generators of them.
    Generator& g = run.generators[static_cast<std::size_t>(run.generator_count++)];
    const auto fill = [](const std::string& loop, ExpressionText& init, ExpressionText& cond,
                         ExpressionText& step) {
      const std::size_t first = loop.find(',');
      // A plain value gets the condition 0. The loops test a condition only after a pass, so the
      // value is tried exactly once.
      if (first == std::string::npos) {
        set(init, loop.c_str());
        set(cond, "0");
        set(step, "0");
        return;
      }
      // A text with one comma needs a second. Whatever follows the second one is the step, further
      // commas included.
      const std::size_t second = loop.find(',', first + 1);
      set(init, loop.substr(0, first).c_str());
      set(cond, loop.substr(first + 1, second - first - 1).c_str());
      set(step, loop.substr(second + 1).c_str());
    };
    fill(texts[0], g.offset_init, g.offset_cond, g.offset_step);
    fill(texts[1], g.increment_init, g.increment_cond, g.increment_step);
  }
  return run;
}

std::uint64_t enumerated(const RunSetup& run, const Variables& start) {
  // The loops change the variables they run on, so they get a copy and the case's start stays as
  // given.
  Variables vars = start;
  std::uint64_t count = 0;
  CandidateLoops(run).run(vars, [&](std::span<const Pair>) {
    ++count;
    return true;
  });
  return count;
}

const CountGoOn count_all = [](std::uint64_t) { return true; };

// A run has as many candidates as the search enumerates from the same variables.
TEST(CountCandidates, CountsWhatTheSearchEnumerates) {
  // Worked by hand, the inner loop bounded by a gives 1 + 2 + ... + 59 = 1770 candidates. The
  // division by zero gives 5 + 5 + 5 + 4 + 3 = 22, for a from 5 down to 1, before 100/a fails at a
  // = 0.
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> generators;
    Variables start;
  };
  Variables z_is_5{};
  // Variables are indexed by letter from a = 0, so 25 is z. The case that reads it runs c from 5
  // to 49, 45 candidates.
  z_is_5[25] = 5;
  const std::vector<Case> cases = {
      {"no generator", {}, {}},
      {"one value", {{"0", "3"}}, {}},
      {"one loop", {{"0", "c=1,c<8000,c=c+1"}}, {}},
      {"a condition false at once still tries the first value", {{"0", "c=9,c<5,c=c+1"}}, {}},
      {"an inner loop bounded by the outer one's variable",
       {{"0", "a=1,a<60,a=a+1"}, {"b=0,b<a,b=b+1", "a*2"}},
       {}},
      {"assignments that reach across generators",
       {{"0", "a=1,a<40,a=a+1"}, {"b=a,b<40,b=b+a", "c=b/2+1,c<b,c=c+7"}},
       {}},
      {"variables the dialog never set, read as they stand", {{"0", "c=z,c<50,c=c+1"}}, z_is_5},
      {"a division by zero ends both where it ends the search",
       {{"0", "a=5,1,a=a-1"}, {"0", "b=100/a,b<200,b=b+40"}},
       {}},
      {"a syntax error in the first text", {{"0", "c=1,c<,c=c+1"}}, {}},
  };
  for (const Case& c : cases) {
    const RunSetup run = run_of(c.generators);
    const CandidateLoops loops(run);
    const std::optional<std::uint64_t> counted = count_candidates(loops, c.start, count_all);
    ASSERT_TRUE(counted.has_value()) << c.name;
    EXPECT_EQ(*counted, enumerated(run, c.start)) << c.name;
  }
}

TEST(CountCandidates, StopsWhenToldAndCountsOnOtherwise) {
  // An endless run: asked every count_question_interval candidates, the count ends empty.
  const RunSetup endless = run_of({{"0", "a=1,1,a=a+1"}});
  const CandidateLoops loops(endless);
  std::vector<std::uint64_t> asked;
  const std::optional<std::uint64_t> counted = count_candidates(loops, {}, [&](std::uint64_t n) {
    asked.push_back(n);
    // The question is noted before it is answered, so the third one gets the no and is the last in
    // the list.
    return asked.size() < 3;
  });
  EXPECT_FALSE(counted.has_value());
  EXPECT_EQ(asked, (std::vector<std::uint64_t>{count_question_interval, 2 * count_question_interval,
                                               3 * count_question_interval}));

  // A long run told to go on is counted whole.
  const RunSetup long_run = run_of({{"0", "a=0,a<1000,a=a+1"}, {"0", "b=0,b<1000,b=b+1"}});
  // 1000 times 1000 candidates, with 30 questions on the way. The total is no multiple of the
  // interval, so the candidates after the last question must be counted too.
  EXPECT_EQ(count_candidates(CandidateLoops(long_run), {}, count_all), 1000000u);
}

}  // namespace
}  // namespace bombsight
