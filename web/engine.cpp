// The engine of the page, compiled to WebAssembly: the same dialog, loops, scorers and ranking as
// the console program's. Each worker of the page runs one slice of the search through it; the page
// itself reads the dialog, merges the slices and words the status through it. Every function
// takes and gives text, which the page's script passes on.
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/run_end.h"
#include "expr/evaluate.h"
#include "frontend/dialog.h"
#include "report/report_page.h"
#include "search/best_table.h"
#include "search/count_candidates.h"
#include "search/enumerate_candidates.h"
#include "search/merge_arrivals.h"
#include "search/search.h"
#include "search/slice.h"
#include "search/slice_of_search.h"
#include "status/pace.h"
#include "status/status_text.h"
#include "web/json_text.h"
#include "web/memory_file.h"
#include "web/worker_state.h"

namespace {

using namespace bombsight;

// What the last call gives the page; the page copies it out before the next call.
std::string answer;

const char* give(std::string text) {
  answer = std::move(text);
  return answer.c_str();
}

// The run of a dialog's text, read as the console reads standard input.
RunSetup run_of(const char* dialog, std::FILE* transcript = nullptr,
                std::vector<std::string>* answers = nullptr) {
  MemoryFile in(dialog);
  DialogInput input(in.get());
  RunSetup run = run_dialog(input, transcript);
  if (answers != nullptr) *answers = input.answers();
  return run;
}

// The page hears of a worker a few times a second: reports cost a copy of the arrivals each.
constexpr std::chrono::milliseconds report_every{250};

// The candidates of the slice whose results were taken.
double slice_tried(const SearchProgress& progress, const Slice& slice) {
  return static_cast<double>(share_of(progress.candidates(), slice));
}

// Follows the slice under way in this worker and tells the page how it stands.
class PageReport final : public SearchObserver {
 public:
  PageReport(const RunSetup& run, const Slice& slice, const BestTable& table,
             const SliceOfSearch& share)
      : run_(run), slice_(slice), table_(table), share_(share) {}

  void candidates_taken(const SearchProgress& progress) override {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_report_ < report_every) return;
    last_report_ = now;
    const std::string text = state_text(state(progress));
    EM_ASM({ bombsightReport(UTF8ToString($0), $1); }, text.c_str(), slice_tried(progress, slice_));
  }

  WorkerState state(const SearchProgress& progress) const {
    return {progress.point(run_), table_, share_.arrivals};
  }

 private:
  const RunSetup& run_;
  const Slice slice_;
  const BestTable& table_;
  const SliceOfSearch& share_;
  std::chrono::steady_clock::time_point last_report_ = std::chrono::steady_clock::now();
};

std::string search_slice(const char* dialog, Slice slice, const char* resume) {
  const RunSetup run = run_of(dialog);
  std::optional<WorkerState> state = WorkerState{};
  if (*resume != '\0') state = read_state_text(resume);
  if (!state) return R"({"error":"The worker was given no state to go on from"})";
  BestTable table = state->table;
  SliceOfSearch share{slice, std::move(state->arrivals)};
  PageReport report(run, slice, table, share);
  SearchProgress progress(state->point, &report);

  const auto cells = static_cast<std::size_t>(run.core_size);
  std::unique_ptr<std::uint8_t[]> core(new (std::nothrow) std::uint8_t[cells]);
  if (!core) return R"({"error":"Cannot allocate core memory"})";
  // The slice's own progress lines are not the whole search's: the page merges those.
  std::FILE* lines = std::fopen("/dev/null", "w");
  if (lines == nullptr) return R"({"error":"Cannot allocate memory"})";
  const ExpressionText* failed =
      search(run, table, std::span(core.get(), cells), lines, 1, &progress, &share);
  std::fclose(lines);
  std::string result = R"({"state":)" + json_text(state_text(report.state(progress))) +
                       R"(,"tried":)" + std::to_string(slice_tried(progress, slice));
  if (failed != nullptr) result += R"(,"failed":)" + json_text(failed->data());
  return result + "}";
}

}  // namespace

extern "C" {

// The dialog's text as the console reads it from standard input: what the console writes, and
// every answer it read, in order.
EMSCRIPTEN_KEEPALIVE const char* bombsight_dialog(const char* dialog) {
  MemoryOutput transcript;
  std::vector<std::string> answers;
  const RunSetup run = run_of(dialog, transcript.get(), &answers);
  std::string result = R"({"transcript":)" + json_text(transcript.text()) + R"(,"answers":[)";
  for (std::size_t i = 0; i < answers.size(); ++i) {
    result += (i > 0 ? "," : "") + json_text(answers[i]);
  }
  return give(result + R"(],"generators":)" + std::to_string(run.generator_count) + "}");
}

// How many candidates the dialog's run has, as the console's status line counts them: empty when
// the count takes longer than `seconds` or a text fails first.
EMSCRIPTEN_KEEPALIVE const char* bombsight_count(const char* dialog, double seconds) {
  const RunSetup run = run_of(dialog);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  try {
    const CandidateLoops loops(run);
    const std::optional<std::uint64_t> total = count_candidates(
        loops, variables, [&](std::uint64_t) { return std::chrono::steady_clock::now() < until; });
    return give(total ? std::to_string(*total) : "");
  } catch (const std::bad_alloc&) {
    return give("");
  }
}

// The slice `number` of `count` of the dialog's run, from the start or from the state `resume`
// that a worker reported: its state, its tried candidates and, should a text fail to evaluate,
// that text; or the console's words for what ended it.
EMSCRIPTEN_KEEPALIVE const char* bombsight_search(const char* dialog, const char* resume,
                                                  int number, int count) {
  if (number < 1 || count < number) return give(R"({"error":"No such slice"})");
  const Slice slice{static_cast<std::uint32_t>(number), static_cast<std::uint32_t>(count)};
  try {
    return give(search_slice(dialog, slice, resume));
  } catch (const std::bad_alloc&) {
    return give(R"({"error":"Cannot allocate memory"})");
  } catch (const RunStopped&) {
    // Nothing here quits or writes where a write can fail but for want of memory.
    return give(R"({"error":"Cannot allocate memory"})");
  }
}

// The slices' states merged: the whole search's progress lines, and its ranking as the console
// lists it.
EMSCRIPTEN_KEEPALIVE const char* bombsight_merge(const char* dialog, const char* states) {
  SearchFacts facts;
  const RunSetup run = run_of(dialog, nullptr, &facts.answers);
  std::optional<std::vector<BestEntry>> arrivals = read_arrivals(states);
  if (!arrivals) return give(R"({"error":"The workers' states cannot be read"})");
  BestTable table{};
  MemoryOutput progress;
  merge_arrivals(std::move(*arrivals), run.generator_count, run.core_size, table, progress.get());
  MemoryOutput ranking;
  print_best_table(table, run.generator_count, run.core_size, ranking.get());
  return give(R"({"progress":)" + json_text(progress.text()) + R"(,"ranking":)" +
              json_text(ranking.text()) + "}");
}

// The report of the merged slices, as --report writes it: `tried` candidates in `seconds`, the
// search `complete` or stopped. Empty if memory runs out.
EMSCRIPTEN_KEEPALIVE const char* bombsight_report(const char* dialog, const char* states,
                                                  double tried, double seconds, int complete) {
  SearchFacts facts;
  const RunSetup run = run_of(dialog, nullptr, &facts.answers);
  std::optional<std::vector<BestEntry>> arrivals = read_arrivals(states);
  if (!arrivals) return give("");
  try {
    BestTable table{};
    MemoryOutput progress;
    merge_arrivals(std::move(*arrivals), run.generator_count, run.core_size, table, progress.get());
    facts.candidates_tried = static_cast<std::uint64_t>(tried);
    facts.seconds = seconds;
    facts.complete = complete != 0;
    return give(report_page(run, table, facts));
  } catch (const std::bad_alloc&) {
    return give("");
  }
}

// The status line of the search under way, `tried` of `total` (negative while not counted) after
// `seconds` of search; `fresh` starts the pace anew, as a search that starts or goes on does.
EMSCRIPTEN_KEEPALIVE const char* bombsight_status(double tried, double total, double seconds,
                                                  int fresh) {
  static Pace pace;
  if (fresh != 0) pace = Pace();
  const auto taken = static_cast<std::uint64_t>(tried);
  pace.note(seconds, taken);
  StatusFigures figures{taken, std::nullopt, std::nullopt};
  if (total >= 0) {
    figures.total = static_cast<std::uint64_t>(total);
    if (taken <= *figures.total) figures.seconds_left = pace.seconds_for(*figures.total - taken);
  }
  return give(status_text(figures));
}

}  // extern "C"
