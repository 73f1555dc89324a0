// The engine of the page, compiled to WebAssembly: the same dialog, loops, scorers and ranking as
// the console program's. Each worker of the page runs one slice of the search through it; the page
// itself reads the dialog, merges the slices and words the status through it. Every function
// takes and gives text, which the page's script passes on. A slice's state passes as the text that
// `bombsight --slice K/N --state FILE` keeps, which `bombsight --merge` reads too, and the page
// merges the slices as --merge does.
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
#include "frontend/merge_core.h"
#include "frontend/state_run.h"
#include "report/report_page.h"
#include "search/best_table.h"
#include "search/count_candidates.h"
#include "search/enumerate_candidates.h"
#include "search/search.h"
#include "search/slice.h"
#include "search/slice_of_search.h"
#include "state/read_state.h"
#include "state/search_of_state.h"
#include "state/write_state.h"
#include "status/pace.h"
#include "status/status_text.h"
#include "web/json_text.h"
#include "web/memory_file.h"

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

// Follows the slice under way in this worker, tells the page how it stands and keeps its state.
class PageReport final : public SearchObserver {
 public:
  PageReport(std::vector<std::string> answers, const RunSetup& run, const Slice& slice,
             const BestTable& table, const SliceOfSearch& share, const SearchState* resumed)
      : answers_(std::move(answers)), run_(run), slice_(slice), table_(table), share_(share) {
    if (resumed != nullptr) {
      complete_ = resumed->complete;
      milliseconds_before_ = resumed->milliseconds;
    }
  }

  void candidates_taken(const SearchProgress& progress) override {
    const auto now = Clock::now();
    if (now - last_report_ < report_every) return;
    last_report_ = now;
    const std::string text = state_text(progress);
    EM_ASM({ bombsightReport(UTF8ToString($0), $1); }, text.c_str(), slice_tried(progress, slice_));
  }

  void search_finished(const SearchProgress&) override { complete_ = true; }

  // The slice's state as `--slice K/N --state` keeps it.
  std::string state_text(const SearchProgress& progress) const {
    SearchState state;
    state.answers = answers_;
    state.slice = SavedSlice{slice_, slice_block};
    state.complete = complete_;
    state.candidates = progress.candidates();
    state.milliseconds =
        milliseconds_before_ +
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
    if (!complete_) {
      if (const std::optional<SearchPoint> point = progress.point(run_)) {
        state.point = saved_point_of(*point, run_.generator_count);
      }
    }
    state.best = saved_best_of(table_, run_.generator_count);
    state.arrivals.reserve(share_.arrivals.size());
    for (const BestEntry& entry : share_.arrivals) {
      state.arrivals.push_back(saved_row_of(entry, run_.generator_count));
    }
    return write_state(state);
  }

 private:
  using Clock = std::chrono::steady_clock;

  const std::vector<std::string> answers_;
  const RunSetup& run_;
  const Slice slice_;
  const BestTable& table_;
  const SliceOfSearch& share_;
  bool complete_ = false;
  std::int64_t milliseconds_before_ = 0;  // spent by the workers before this one
  const Clock::time_point started_ = Clock::now();
  Clock::time_point last_report_ = started_;
};

// The state of slice `slice` of the search of `run` that a worker reported, read back with every
// check that a state file gets: the page keeps it, but it is text all the same. Nothing, with why
// in `error`, if it is no such state.
std::optional<SearchState> slice_state(const char* text, const RunSetup& run, const Slice& slice,
                                       std::string& error) {
  ReadState read = read_state(text);
  if (!read.state) {
    error = read.error;
    return std::nullopt;
  }
  SearchState& state = *read.state;
  const RunSetup saved = run_of(state);
  error = check_state_for_run(state, saved);
  if (error.empty() && (!state.slice || state.slice->slice != slice)) {
    error = "holds another slice";
  }
  if (error.empty()) error = dealing_difference(*state.slice);
  if (error.empty()) {
    if (const std::string why = answers_difference(saved, run); !why.empty()) {
      error = "is of another search: " + why;
    }
  }
  if (!error.empty()) return std::nullopt;
  return std::move(state);
}

std::string search_slice(const char* dialog, Slice slice, const char* resume) {
  std::vector<std::string> answers;
  const RunSetup run = run_of(dialog, nullptr, &answers);
  std::optional<SearchState> resumed;
  if (*resume != '\0') {
    std::string error;
    resumed = slice_state(resume, run, slice, error);
    if (!resumed) {
      return R"({"error":)" + json_text("The slice cannot go on from its state: it " + error) + "}";
    }
  }
  BestTable table = resumed ? best_table_of(*resumed) : BestTable{};
  SliceOfSearch share{slice, resumed ? arrivals_of(*resumed) : std::vector<BestEntry>{}};
  PageReport report(std::move(answers), run, slice, table, share, resumed ? &*resumed : nullptr);
  SearchProgress progress(resumed ? point_of(*resumed) : std::nullopt, &report);
  resumed.reset();

  // The slice's own progress lines are not the whole search's: the page merges those.
  std::FILE* lines = std::fopen("/dev/null", "w");
  if (lines == nullptr) return R"({"error":"Cannot allocate memory"})";
  const ExpressionText* failed = nullptr;
  {
    Search search(run, table, lines, Search::Scorers::fastest, 1, &progress, &share);
    if (!search.ready()) {
      std::fclose(lines);
      return R"({"error":"Cannot allocate core memory"})";
    }
    failed = search.run();
  }
  std::fclose(lines);
  std::string result = R"({"state":)" + json_text(report.state_text(progress)) + R"(,"tried":)" +
                       std::to_string(slice_tried(progress, slice));
  if (failed != nullptr) result += R"(,"failed":)" + json_text(failed->data());
  return result + "}";
}

// The slices' states that the page keeps, one for each slice in order, each ended by a form feed
// (which no state holds), an empty one for a slice that has reported nothing yet: merged as --merge
// merges, the whole search's progress lines in `progress` and its ranking in `table`. The rows
// are checked unless `checked` is false, as while the search runs: the checks run the loops again.
// `whole`: every slice must be there and complete. Returns why they cannot be merged, or an empty
// string.
std::string merge_page_states(const char* dialog, std::string_view states, bool checked, bool whole,
                              RunSetup& run, BestTable& table, std::FILE* progress) {
  run = run_of(dialog);
  std::vector<SliceFile> files;
  std::uint32_t number = 0;
  for (std::size_t end; (end = states.find('\f')) != std::string_view::npos;
       states.remove_prefix(end + 1)) {
    ++number;
    if (end == 0) continue;
    const std::string name = "the state of slice " + std::to_string(number);
    ReadState read = read_state(states.substr(0, end));
    if (!read.state) return name + " " + read.error;
    SliceFile file{name, std::move(*read.state), {}, {}};
    file.run = run_of(file.state);
    file.lines = {std::move(read.best_lines), std::move(read.arrival_lines)};
    if (const std::string why = check_state_for_run(file.state, file.run); !why.empty()) {
      return name + " " + why;
    }
    if (const std::string why = answers_difference(file.run, run); !why.empty()) {
      return name + " is not of the search asked: " + why;
    }
    files.push_back(std::move(file));
  }
  if (std::string why = slices_refusal(files); !why.empty()) return why;
  if (whole) {
    for (const SliceFile& file : files) {
      if (!file.state.complete) return file.path + " is not complete";
    }
    if (files.size() != number) return "a slice has no state";
  }
  if (!files.empty()) run = files.front().run;
  return merge_states(files, run, checked, table, progress);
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
    const std::optional<std::uint64_t> total =
        count_candidates(loops, Variables{},
                         [&](std::uint64_t) { return std::chrono::steady_clock::now() < until; });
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

// The slices' states merged (merge_page_states()): the whole search's progress lines, and its
// ranking as the console lists it; or why they cannot be merged.
EMSCRIPTEN_KEEPALIVE const char* bombsight_merge(const char* dialog, const char* states,
                                                 int checked, int whole) {
  try {
    RunSetup run;
    BestTable table{};
    MemoryOutput progress;
    const std::string why =
        merge_page_states(dialog, states, checked != 0, whole != 0, run, table, progress.get());
    if (!why.empty()) return give(R"({"error":)" + json_text("Cannot merge: " + why) + "}");
    MemoryOutput ranking;
    print_best_table(table, run.generator_count, run.core_size, ranking.get());
    return give(R"({"progress":)" + json_text(progress.text()) + R"(,"ranking":)" +
                json_text(ranking.text()) + "}");
  } catch (const std::bad_alloc&) {
    return give(R"({"error":"Cannot allocate memory"})");
  }
}

// The report of the merged slices, as --report writes it: `tried` candidates in `seconds`, the
// search `complete` or stopped. Empty if memory runs out or the states cannot be merged.
EMSCRIPTEN_KEEPALIVE const char* bombsight_report(const char* dialog, const char* states,
                                                  double tried, double seconds, int complete) {
  try {
    SearchFacts facts;
    run_of(dialog, nullptr, &facts.answers);
    RunSetup run;
    BestTable table{};
    MemoryOutput progress;
    if (!merge_page_states(dialog, states, true, complete != 0, run, table, progress.get())
             .empty()) {
      return give("");
    }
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
// Once the search has `ended`, no time is left.
EMSCRIPTEN_KEEPALIVE const char* bombsight_status(double tried, double total, double seconds,
                                                  int fresh, int ended) {
  static Pace pace;
  if (fresh != 0) pace = Pace();
  const auto taken = static_cast<std::uint64_t>(tried);
  pace.note(seconds, taken);
  StatusFigures figures{taken, std::nullopt, std::nullopt};
  if (total >= 0) {
    figures.total = static_cast<std::uint64_t>(total);
    if (taken <= *figures.total && ended == 0) {
      figures.seconds_left = pace.seconds_for(*figures.total - taken);
    }
  }
  return give(status_text(figures));
}

}  // extern "C"
