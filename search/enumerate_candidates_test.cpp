/*
 * Checks the order in which the loops hand out candidates, how they go on from a recorded point,
 * and how they end on a stop or a faulty text. Literal texts become a RunSetup, run_whole()
 * records one unbroken run with a point per candidate, and the parameterised tests hold run_from()
 * and advance_point() against that record, so the reference for resuming is itself a run of
 * CandidateLoops.
 */
#include "search/enumerate_candidates.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "expr/evaluate.h"

namespace bombsight {
namespace {

// `value` must fit, with its NUL, in the 128 characters of a text.
void set_text(ExpressionText& text, const char* value) { std::strcpy(text.data(), value); }

// The defaults make a single value: after the first try the step and the condition both give 0 and
// the loop ends, so {"7"} tries 7 once.
struct Loop {
  const char* init;
  const char* cond = "0";
  const char* step = "0";
};

struct Spec {
  Loop offset;
  Loop increment;
};

RunSetup setup_of(const std::vector<Spec>& specs) {
  RunSetup run;
  run.generator_count = static_cast<int>(specs.size());
  for (std::size_t n = 0; n < specs.size(); ++n) {
    Generator& g = run.generators[n];
    set_text(g.offset_init, specs[n].offset.init);
    set_text(g.offset_cond, specs[n].offset.cond);
    set_text(g.offset_step, specs[n].offset.step);
    set_text(g.increment_init, specs[n].increment.init);
    set_text(g.increment_cond, specs[n].increment.cond);
    set_text(g.increment_step, specs[n].increment.step);
  }
  return run;
}

using Candidate = std::vector<Pair>;

// Every candidate of a whole run, and the point each one leaves.
struct WholeRun {
  std::vector<Candidate> candidates;
  std::vector<SearchPoint> points;
  std::array<std::int32_t, 26> final_variables{};
};

// The visitor reads `vars` while the loops run, so each point holds the variables as they stood at
// its candidate. The final ones are taken after the last step: a=1, a<4, a=a+1 leaves 4 there but
// 3 in the last point.
WholeRun run_whole(const RunSetup& run) {
  WholeRun whole;
  Variables vars{};
  const ExpressionText* failed = CandidateLoops(run).run(vars, [&](std::span<const Pair> pairs) {
    whole.candidates.emplace_back(pairs.begin(), pairs.end());
    SearchPoint point;
    point.candidates = whole.candidates.size();
    point.variables = vars;
    std::copy(pairs.begin(), pairs.end(), point.pairs.begin());
    whole.points.push_back(point);
    return true;
  });
  EXPECT_EQ(failed, nullptr);
  whole.final_variables = vars;
  return whole;
}

// The candidates after `from`, and the variables the loops leave.
struct RestOfRun {
  std::vector<Candidate> candidates;
  Variables final_variables;
};

RestOfRun run_from(const RunSetup& run, const SearchPoint& from) {
  RestOfRun rest;
  // Whatever the variables hold, the point's own are taken.
  rest.final_variables.fill(-1);
  CandidateLoops(run).run(
      rest.final_variables,
      [&](std::span<const Pair> pairs) {
        rest.candidates.emplace_back(pairs.begin(), pairs.end());
        return true;
      },
      &from);
  return rest;
}

struct Case {
  const char* name;
  std::vector<Spec> specs;
  std::vector<Candidate> first;  // the first candidates of the whole run
};

// In the third case a starts at 1 and the inner init makes it 2, while the outer pair keeps 1. The
// outer step then gives 3, the inner init 4, and the next outer step 5, which ends the run after
// two candidates. An empty `first` checks no order, but its case still feeds the resuming tests.
const Case cases[] = {
    {"one loop", {{{"0"}, {"a=1", "a<4", "a=a+1"}}}, {{{0, 1}}, {{0, 2}}, {{0, 3}}}},
    {"offset loop around a value that follows the outer loop",
     {{{"0"}, {"a=1", "a<3", "a=a+1"}}, {{"b=0", "b<2", "b=b+1"}, {"a*10"}}},
     {{{0, 1}, {0, 10}}, {{0, 1}, {1, 10}}, {{0, 2}, {0, 20}}, {{0, 2}, {1, 20}}}},
    {"an inner assignment advances the outer loop",
     {{{"0"}, {"a=1", "a<5", "a=a+1"}}, {{"5"}, {"a=a+1"}}},
     {{{0, 1}, {5, 2}}, {{0, 3}, {5, 4}}}},
    {"loops that carry their values from candidate to candidate",
     {{{"0"}, {"a=1", "a<4", "a=a+1"}},
      {{"b=(b+7)%50", "b<100", "b=b+30"}, {"c=c+1"}},
      {{"d=d%7+1", "d<30", "d=d+10"}, {"e=c-e", "e<c+3", "e=e+2"}}},
     {}},
    {"single values",
     {{{"0"}, {"7"}}, {{"3"}, {"9"}}, {{"100"}, {"1"}}},
     {{{0, 7}, {3, 9}, {100, 1}}}},
    {"no generators", {}, {{}}},
};

class EnumerateCandidates : public testing::TestWithParam<Case> {};

TEST_P(EnumerateCandidates, VisitsInTheLoopsOrder) {
  const Case& c = GetParam();
  const WholeRun whole = run_whole(setup_of(c.specs));
  // Ends the test here if the run is too short, before the loop below indexes past its end.
  ASSERT_GE(whole.candidates.size(), c.first.size());
  for (std::size_t k = 0; k < c.first.size(); ++k) EXPECT_EQ(whole.candidates[k], c.first[k]) << k;
}

// From the point of any candidate, the loops go on exactly as the whole run did after it, and
// leave the variables as the whole run left them.
TEST_P(EnumerateCandidates, GoesOnFromAnyPointAsTheWholeRunDid) {
  const RunSetup run = setup_of(GetParam().specs);
  const WholeRun whole = run_whole(run);
  for (std::size_t k = 0; k < whole.points.size(); ++k) {
    const RestOfRun rest = run_from(run, whole.points[k]);
    EXPECT_EQ(rest.candidates,
              std::vector<Candidate>(whole.candidates.begin() + static_cast<long>(k) + 1,
                                     whole.candidates.end()))
        << "from candidate " << k;
    EXPECT_EQ(rest.final_variables, whole.final_variables) << "from candidate " << k;
  }
}

TEST_P(EnumerateCandidates, AdvancesAPointToTheOneTheWholeRunReached) {
  const RunSetup run = setup_of(GetParam().specs);
  const WholeRun whole = run_whole(run);
  // Needs at least one candidate, or the subtraction wraps; even a run without generators yields
  // one, the empty candidate.
  const std::size_t last = whole.points.size() - 1;
  for (std::size_t from = 0; from <= last; ++from) {
    // A distance of 0 must give the point itself. With three candidates and `from` 1, this tries
    // 1, 2, 8 (skipped) and 2 again.
    for (std::size_t to : {from, from + 1, from + 7, last}) {
      if (to > last) continue;
      const SearchPoint point = advance_point(run, whole.points[from], to - from);
      EXPECT_EQ(point.candidates, whole.points[to].candidates);
      EXPECT_EQ(point.variables, whole.points[to].variables) << from << " to " << to;
      EXPECT_EQ(point.pairs, whole.points[to].pairs) << from << " to " << to;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, EnumerateCandidates, testing::ValuesIn(cases),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // and they must still differ after the replacement.
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(EnumerateCandidates, StopsWhenTheVisitorSaysSo) {
  // The condition always holds, so only the visitor ends this run: it refuses the fifth candidate,
  // having already counted it.
  const RunSetup run = setup_of({{{"0"}, {"a=1", "1", "a=a+1"}}});
  int visited = 0;
  EXPECT_EQ(enumerate_candidates(run, [&](std::span<const Pair>) { return ++visited < 5; }),
            nullptr);
  EXPECT_EQ(visited, 5);
}

// A faulty step fails only once its loop steps, resumed or not.
TEST(EnumerateCandidates, AFaultyStepFailsAfterTheResumedCandidate) {
  const RunSetup run = setup_of({{{"0"}, {"a=1", "a<4", "a=a+"}}});
  // The point that the first candidate leaves, built by hand. Going on from it steps first, so the
  // broken text is met before any visit.
  SearchPoint from;
  from.candidates = 1;
  from.variables[0] = 1;
  from.pairs[0] = {0, 1};
  int visited = 0;
  const ExpressionText* failed = enumerate_candidates(
      run,
      [&](std::span<const Pair>) {
        ++visited;
        return true;
      },
      &from);
  EXPECT_EQ(visited, 0);
  // Compares addresses: the result points at the text inside `run`, not at a copy.
  EXPECT_EQ(failed, &run.generators[0].increment_step);
}

}  // namespace
}  // namespace bombsight
