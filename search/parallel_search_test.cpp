/*
 * Holds the parallel search to the model: the same input goes through the one-thread model and
 * through ParallelSearch at several thread counts, and both must leave the same behind. setup_of()
 * turns a list of dialog answers into a run, search() takes either kind through it with a fresh
 * table and progress, and expect_same() compares the two outcomes. lines_watched() instead looks
 * at a search under way, from the write callback of its output stream. The parameterised tests
 * apply these to whole, sliced, resumed and watched searches over one list of cases.
 */
#include "search/parallel_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "expr/evaluate.h"
#include "frontend/dialog.h"
#include "search/enumerate_candidates.h"
#include "search/search.h"

namespace bombsight {
namespace {

// What a search leaves: its progress lines, ranking, place and failure.
struct Outcome {
  std::string lines;
  BestTable table{};
  std::uint64_t candidates = 0;
  std::optional<SearchPoint> point;
  // Empty when no text failed, so comparing it also compares whether the search failed at all.
  std::string failed;
  // Filled only when a slice is given; otherwise both sides are empty and compare equal.
  std::vector<BestEntry> arrivals;
};

RunSetup setup_of(const std::vector<std::string>& answers) {
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  DialogInput input(answers, false);
  const RunSetup run = run_dialog(input, nowhere);
  std::fclose(nowhere);
  return run;
}

// A search from `from` (or the start), on `threads` threads, or the model's where `threads` is 0.
Outcome search(const RunSetup& run, int threads, const std::optional<SearchPoint>& from,
               const std::optional<Slice>& slice, const SharingPlan& plan) {
  // The table starts empty even when the search goes on from a point, so the ranking then holds
  // only candidates scored after it.
  Outcome outcome;
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  SearchProgress progress(from);
  std::optional<SliceOfSearch> share;
  if (slice) share.emplace().slice = *slice;
  SliceOfSearch* const shared = share ? &*share : nullptr;
  const ExpressionText* failed = nullptr;
  if (threads == 0) {
    Search model(run, outcome.table, out, Search::Scorers::model, 1, &progress, shared);
    failed = model.run();
  } else {
    // The search lives only in this branch, so its destructor has stopped the other threads before
    // the stream is closed and the outcome read.
    ParallelSearch fast(run, outcome.table, out, threads, progress, shared, plan);
    failed = fast.run();
  }
  // open_memstream() settles `text` and `size` only at a flush or close, so this comes before they
  // are read; the buffer is then the caller's to free.
  std::fclose(out);
  outcome.lines.assign(text, size);
  std::free(text);
  outcome.candidates = progress.candidates();
  outcome.point = progress.point(run);
  if (failed != nullptr) outcome.failed = failed->data();
  if (share) outcome.arrivals = share->arrivals;
  return outcome;
}

// A failed ASSERT leaves only this helper, and the calling test goes on with its next thread
// count. The two ASSERTs guard what follows them: reading a point that is not there, and indexing
// past the end of the shorter list of arrivals.
void expect_same(const Outcome& got, const Outcome& model, const std::string& what) {
  EXPECT_EQ(got.lines, model.lines) << what;
  for (std::size_t row = 0; row < model.table.size(); ++row) {
    EXPECT_EQ(got.table[row].score, model.table[row].score) << what << " row " << row;
    EXPECT_EQ(got.table[row].index, model.table[row].index) << what << " row " << row;
    EXPECT_EQ(got.table[row].pairs, model.table[row].pairs) << what << " row " << row;
  }
  EXPECT_EQ(got.candidates, model.candidates) << what;
  ASSERT_EQ(got.point.has_value(), model.point.has_value()) << what;
  if (model.point) {
    EXPECT_EQ(got.point->candidates, model.point->candidates) << what;
    EXPECT_EQ(got.point->variables, model.point->variables) << what;
    EXPECT_EQ(got.point->pairs, model.point->pairs) << what;
  }
  EXPECT_EQ(got.failed, model.failed) << what;
  ASSERT_EQ(got.arrivals.size(), model.arrivals.size()) << what;
  for (std::size_t i = 0; i < model.arrivals.size(); ++i) {
    EXPECT_EQ(got.arrivals[i].index, model.arrivals[i].index) << what << " arrival " << i;
    EXPECT_EQ(got.arrivals[i].score, model.arrivals[i].score) << what << " arrival " << i;
  }
}

struct Case {
  const char* name;
  std::vector<std::string> answers;

  // GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
  // instead of the object's bytes.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Searches of every kind of scorer, a value carried from loop to loop, a text that fails part
// way, and one that fails before the first candidate.
const Case cases[] = {
    {"shared_step", {"", "", "a=1,a<120,a=a+1", "b=200,b<8000,b=b+800", "a"}},
    {"own_steps", {"800", "20", "a=1,a<800,a=a+37", "b=0,b<800,b=b+100", "c=2,c<800,c=c+37"}},
    {"three_bombers",
     {"800", "10", "a=371,a<430,a=a+6", "b=0,b<800,b=b+320", "c=381,c<420,c=c+6",
      "d=80,d<800,d=d+320", "e=391,e<410,e=e+6"}},
    {"lone", {"", "", "c=1,c<3000,c=c+1"}},
    {"carried", {"1000", "", "b=1,b<40,b=b+1", "5", "a=a+b"}},
    {"fails_part_way",
     {"800", "", "a=1,a<40,a=a+1", "b=0,b<800,b=b+50", "c=1,c<800,c=c+300+0/(a-30)"}},
    {"fails_at_once", {"", "", "a=1/0"}},
    {"no_generator", {"", "", ""}},
};

// Chunks of a candidate or a few, shared from the start, so that threads meet all the time.
constexpr SharingPlan tiny_chunks = {
    .share_after = {}, .work_per_thread = {}, .first_chunk = 1, .least_chunk = 1, .most_chunk = 7};

class ParallelSearchCase : public testing::TestWithParam<Case> {};

TEST_P(ParallelSearchCase, DoesWhatTheModelDoesOnAnyNumberOfThreads) {
  const RunSetup run = setup_of(GetParam().answers);
  const Outcome model = search(run, 0, std::nullopt, std::nullopt, {});
  for (const int threads : {1, 2, 3, 8}) {
    expect_same(search(run, threads, std::nullopt, std::nullopt, tiny_chunks), model,
                std::to_string(threads) + " threads, tiny chunks");
    // Under the default plan a search shorter than a millisecond stays on the calling thread, so
    // this run covers the late start of the others, or none, where tiny_chunks shares from the
    // beginning.
    expect_same(search(run, threads, std::nullopt, std::nullopt, {}), model,
                std::to_string(threads) + " threads");
  }
}

TEST_P(ParallelSearchCase, ASliceDoesWhatTheModelsSliceDoes) {
  const RunSetup run = setup_of(GetParam().answers);
  for (const Slice slice : {Slice{1, 3}, Slice{3, 3}}) {
    const Outcome model = search(run, 0, std::nullopt, slice, {});
    for (const int threads : {1, 4}) {
      expect_same(search(run, threads, std::nullopt, slice, tiny_chunks), model,
                  slice_name(slice) + " on " + std::to_string(threads) + " threads");
    }
  }
}

TEST_P(ParallelSearchCase, GoesOnFromAPointAsTheModelDoes) {
  const RunSetup run = setup_of(GetParam().answers);
  const Outcome whole = search(run, 0, std::nullopt, std::nullopt, {});
  for (const std::uint64_t count : {std::uint64_t{1}, whole.candidates / 3, whole.candidates}) {
    // The counts can fall outside the run: 100 candidates give 1, 33 and 100, but two give 1, 0
    // and 2, and the 0 is skipped. A case without candidates skips all three.
    if (count == 0 || count > whole.candidates) continue;
    const SearchPoint from = point_after(CandidateLoops(run), {}, nullptr, count);
    // The reference is a model resumed from the same point, not `whole`, whose ranking and lines
    // also cover the candidates before it.
    const Outcome model = search(run, 0, from, std::nullopt, {});
    for (const int threads : {1, 4}) {
      expect_same(search(run, threads, from, std::nullopt, tiny_chunks), model,
                  "from " + std::to_string(count) + " on " + std::to_string(threads));
    }
  }
}

// Where the search stands at each of its progress lines: the candidates taken, its point, and the
// last candidate in its ranking. A stop signal saves the search at a line, and a save holds what
// these say.
struct AtLine {
  std::uint64_t candidates;
  std::uint64_t point;
  // One more than the candidate's index, so that 0 can stand for an empty ranking: indices 0 and
  // 41 in the table give 42.
  std::uint64_t latest_ranked;
  friend bool operator==(const AtLine&, const AtLine&) = default;
};

// What the write callback needs, handed to it as the stream's cookie; it must outlive the stream.
struct Watch {
  const RunSetup* run;
  const SearchProgress* progress;
  const BestTable* table;
  std::vector<AtLine> lines;
};

std::vector<AtLine> lines_watched(const RunSetup& run, int threads) {
  BestTable table{};
  SearchProgress progress;
  Watch watch{&run, &progress, &table, {}};
  cookie_io_functions_t functions{};
  functions.write = [](void* cookie, const char*, std::size_t size) -> ssize_t {
    Watch& w = *static_cast<Watch*>(cookie);
    std::uint64_t latest = 0;
    for (const BestEntry& entry : *w.table) {
      // Rows still at score 0 hold no ranked candidate and would otherwise count as index 0.
      if (entry.score > 0) latest = std::max(latest, entry.index + 1);
    }
    const std::optional<SearchPoint> point = w.progress->point(*w.run);
    w.lines.push_back({w.progress->candidates(), point ? point->candidates : 0, latest});
    // Claims the whole write as done; a smaller number would make stdio report an output error.
    return static_cast<ssize_t>(size);
  };
  std::FILE* out = fopencookie(&watch, "w", functions);
  // Without a buffer the callback runs while the search stands at the line. With one, the lines
  // would arrive together at a later flush, when progress and table have moved on. setvbuf() has
  // to come before the first write.
  std::setvbuf(out, nullptr, _IONBF, 0);
  if (threads == 0) {
    Search(run, table, out, Search::Scorers::model, 1, &progress).run();
  } else {
    // The temporary is destroyed at the end of this statement, so its threads are gone before the
    // stream closes.
    ParallelSearch(run, table, out, threads, progress, nullptr, tiny_chunks).run();
  }
  std::fclose(out);
  return watch.lines;
}

TEST_P(ParallelSearchCase, StandsAtEachProgressLineWhereTheModelStands) {
  const RunSetup run = setup_of(GetParam().answers);
  const std::vector<AtLine> model = lines_watched(run, 0);
  for (const int threads : {1, 4}) {
    const std::vector<AtLine> got = lines_watched(run, threads);
    // Ends the test on a mismatch, as the loop indexes both lists by the model's length. An entry
    // stands for one write, so the searches must also split their output alike.
    ASSERT_EQ(got.size(), model.size()) << threads;
    for (std::size_t i = 0; i < model.size(); ++i) {
      EXPECT_EQ(got[i].candidates, model[i].candidates) << threads << " threads, line " << i;
      EXPECT_EQ(got[i].point, model[i].point) << threads << " threads, line " << i;
      EXPECT_EQ(got[i].latest_ranked, model[i].latest_ranked) << threads << " threads, line " << i;
    }
  }
}

// The case names become part of the test names, so they must be unique and keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Searches, ParallelSearchCase, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bombsight
