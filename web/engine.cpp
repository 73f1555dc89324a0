// The engine of the page, compiled to WebAssembly: the same dialog, loops, scorers and ranking as
// the console program's. Each worker of the page runs one slice of the search through it; the page
// itself reads its form, merges the slices, words the status and writes the report through it.
// Every function takes texts as bytes and a length and gives a text that the caller frees: JSON
// for what the page reads as data, the console's own text for what it shows as it is. A slice's
// state passes as the text that `bombsight --slice K/N --state FILE` keeps, which
// `bombsight --merge` reads too, and the page merges the slices as --merge does.
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "search/search_clock.h"
#include "search/slice.h"
#include "search/slice_of_search.h"
#include "state/read_state.h"
#include "state/search_of_state.h"
#include "state/write_state.h"
#include "status/pace.h"
#include "status/status_text.h"
#include "web/json_text.h"
#include "web/memory_file.h"
#include "web/page_form.h"
#include "web/ranking_head.h"

namespace {

using namespace bombsight;

// A text for the page, which copies it out and frees it.
char* give(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::string error_json(const std::string& why) { return R"({"error":)" + json_text(why) + "}"; }

// The run of a dialog's text, read as the console reads standard input.
RunSetup run_of(std::string_view dialog, std::vector<std::string>* answers = nullptr) {
  MemoryFile in(dialog);
  DialogInput input(in.get());
  RunSetup run = run_dialog(input, nullptr);
  if (answers != nullptr) *answers = input.answers();
  return run;
}

// The page hears of a worker a few times a second: reports cost a copy of the arrivals each.
constexpr std::chrono::milliseconds report_every{250};

// The candidates of the slice whose results were taken.
double slice_tried(const SearchProgress& progress, const Slice& slice) {
  return static_cast<double>(share_of(progress.candidates(), slice));
}

// Follows the slice under way in this worker and tells the page how it stands a few times a
// second, through the engine's `onReport(state, tried)`.
class PageReport final : public SearchObserver {
 public:
  PageReport(std::vector<std::string> answers, const RunSetup& run, const BestTable& table,
             const SliceOfSearch& share, const SearchClock& clock, const SearchState* resumed)
      : answers_(std::move(answers)), run_(run), table_(table), share_(share), clock_(clock) {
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
    EM_ASM({ Module.onReport(UTF8ToString($0), $1); }, text.c_str(),
           slice_tried(progress, share_.slice));
  }

  void search_finished(const SearchProgress&) override { complete_ = true; }

  // The slice's state as `--slice K/N --state` keeps it.
  std::string state_text(const SearchProgress& progress) const {
    SearchState state = state_of_search(
        answers_, run_, table_, progress,
        {complete_, progress.candidates(), milliseconds_before_ + clock_.milliseconds()}, &share_);
    state.arrivals = saved_rows_of(share_.arrivals, run_.generator_count);
    return write_state(state);
  }

 private:
  using Clock = std::chrono::steady_clock;

  const std::vector<std::string> answers_;
  const RunSetup& run_;
  const BestTable& table_;
  const SliceOfSearch& share_;
  const SearchClock& clock_;
  bool complete_ = false;
  std::int64_t milliseconds_before_ = 0;  // spent by the workers before this one
  Clock::time_point last_report_ = Clock::now();
};

// The state of slice `slice` of the search of `run` that a worker reported, read back with every
// check that a state file gets: the page keeps it, but it is text all the same. Nothing, with why
// in `error`, if it is no such state.
std::optional<SearchState> slice_state(std::string_view text, const RunSetup& run,
                                       const Slice& slice, std::string& error) {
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

// The text that failed, the console's line for it, and where it came from: its bomber, from 1, and
// its field, as the form names them.
std::string failed_json(const RunSetup& run, const ExpressionText* failed) {
  std::vector<char> line(failed->size() + 32);
  std::snprintf(line.data(), line.size(), expression_error_format, failed->data());
  std::string json =
      R"({"text":)" + json_text(failed->data()) + R"(,"console":)" + json_text(line.data());
  for (int g = 0; g < run.generator_count; ++g) {
    const Generator& generator = run.generators[static_cast<std::size_t>(g)];
    const bool offset = failed == &generator.offset_init || failed == &generator.offset_cond ||
                        failed == &generator.offset_step;
    const bool increment = failed == &generator.increment_init ||
                           failed == &generator.increment_cond ||
                           failed == &generator.increment_step;
    if (offset || increment) {
      json += R"(,"bomber":)" + std::to_string(g + 1) + R"(,"field":")" +
              (offset ? "offset" : "increment") + "\"";
    }
  }
  return json + "}";
}

std::string search_slice(std::string_view dialog, Slice slice, std::string_view resume) {
  std::vector<std::string> answers;
  const RunSetup run = run_of(dialog, &answers);
  std::optional<SearchState> resumed;
  if (!resume.empty()) {
    std::string error;
    resumed = slice_state(resume, run, slice, error);
    if (!resumed) return error_json("The slice cannot go on from its state: it " + error);
  }
  BestTable table = resumed ? best_table_of(*resumed) : BestTable{};
  SliceOfSearch share{slice, resumed ? arrivals_of(*resumed) : std::vector<BestEntry>{}};
  SearchClock clock;
  PageReport report(std::move(answers), run, table, share, clock, resumed ? &*resumed : nullptr);
  SearchObservers observers{&clock, &report};
  SearchProgress progress(resumed ? point_of(*resumed) : std::nullopt, &observers);
  resumed.reset();

  // The slice's own progress lines are not the whole search's: the page merges those.
  std::FILE* lines = std::fopen("/dev/null", "w");
  if (lines == nullptr) return error_json("Cannot allocate memory");
  const ExpressionText* failed = nullptr;
  {
    Search search(run, table, lines, Search::Scorers::fastest, 1, &progress, &share);
    if (!search.ready()) {
      std::fclose(lines);
      return error_json("Cannot allocate core memory");
    }
    failed = search.run();
  }
  std::fclose(lines);
  std::string result = R"({"state":)" + json_text(report.state_text(progress)) + R"(,"tried":)" +
                       std::to_string(slice_tried(progress, slice));
  if (failed != nullptr) result += R"(,"failed":)" + failed_json(run, failed);
  return result + "}";
}

// The slices' states that the page keeps, one for each slice in order, each ended by a form feed
// (which no state holds), an empty one for a slice that has reported nothing yet: merged as --merge
// merges, the whole search's progress lines in `progress` and its ranking in `table`. The rows
// are checked unless `checked` is false, as while the search runs: the checks run the loops again.
// `whole`: every slice must be there and complete. Returns why they cannot be merged, or an empty
// string.
std::string merge_page_states(std::string_view dialog, std::string_view states, bool checked,
                              bool whole, RunSetup& run, BestTable& table, std::FILE* progress) {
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

// The status line of the page's search, which its workers run in slices: its time on the search's
// clock, which a Stop pauses, and its pace from the candidates that they have tried.
class PageStatus {
 public:
  using Clock = SearchClock::Clock;

  void start() {
    clock_.start(Clock::now());
    pace_ = Pace();
  }
  void stop() { clock_.pause(Clock::now()); }
  void resume() { clock_.resume(Clock::now()); }
  void end() { clock_.stop(Clock::now()); }
  double seconds() const { return std::chrono::duration<double>(clock_.spent()).count(); }

  // `tried` of `total` (none while not counted); once the search has ended, no time is left.
  std::string text(std::uint64_t tried, std::optional<std::uint64_t> total, bool ended) {
    pace_.note(seconds(), tried);
    StatusFigures figures{tried, total, std::nullopt};
    if (total && tried <= *total && !ended)
      figures.seconds_left = pace_.seconds_for(*total - tried);
    return status_text(figures);
  }

 private:
  SearchClock clock_;
  Pace pace_;
};

std::string_view text_of(const char* bytes, int size) {
  return {bytes, static_cast<std::size_t>(size)};
}

}  // namespace

extern "C" {

// What the console makes of the form's fields (form_of_lines()): its refusals, the bombers it
// takes and its dialog's text, as JSON.
EMSCRIPTEN_KEEPALIVE char* bombsight_read_form(const char* lines, int size) {
  return give(form_reading_json(read_form(form_of_lines(text_of(lines, size)))));
}

// The fields that a dialog's text fills, as the console reads it, as JSON.
EMSCRIPTEN_KEEPALIVE char* bombsight_form_of_dialog(const char* dialog, int size) {
  return give(form_json(form_of_dialog(text_of(dialog, size))));
}

// How many candidates the dialog's run has, as the console's status line counts them: empty when
// the count takes longer than `seconds` or a text fails first.
EMSCRIPTEN_KEEPALIVE char* bombsight_count(const char* dialog, int size, double seconds) {
  const RunSetup run = run_of(text_of(dialog, size));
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
// that text and where it came from; or the console's words for what ended it.
EMSCRIPTEN_KEEPALIVE char* bombsight_search(const char* dialog, int dialog_size, const char* resume,
                                            int resume_size, int number, int count) {
  if (number < 1 || count < number) return give(error_json("No such slice"));
  const Slice slice{static_cast<std::uint32_t>(number), static_cast<std::uint32_t>(count)};
  try {
    return give(search_slice(text_of(dialog, dialog_size), slice, text_of(resume, resume_size)));
  } catch (const std::bad_alloc&) {
    return give(error_json("Cannot allocate memory"));
  } catch (const RunStopped&) {
    // Nothing here quits or writes where a write can fail but for want of memory.
    return give(error_json("Cannot allocate memory"));
  }
}

// The slices' states merged (merge_page_states()): the whole search's progress lines, its ranking
// as the console lists it and the names of the ranking's columns; or why they cannot be merged.
EMSCRIPTEN_KEEPALIVE char* bombsight_merge(const char* dialog, int dialog_size, const char* states,
                                           int states_size, int checked, int whole) {
  try {
    RunSetup run;
    BestTable table{};
    MemoryOutput progress;
    const std::string why =
        merge_page_states(text_of(dialog, dialog_size), text_of(states, states_size), checked != 0,
                          whole != 0, run, table, progress.get());
    if (!why.empty()) return give(error_json("Cannot merge: " + why));
    MemoryOutput ranking;
    print_best_table(table, run.generator_count, run.core_size, ranking.get());
    return give(R"({"progress":)" + json_text(progress.text()) + R"(,"ranking":)" +
                json_text(ranking.text()) + R"(,"head":)" +
                json_text(ranking_head(run.generator_count)) + "}");
  } catch (const std::bad_alloc&) {
    return give(error_json("Cannot allocate memory"));
  }
}

// The report of the merged slices, as --report writes it: `tried` candidates in `seconds`, the
// search `complete` or stopped. Empty if memory runs out or the states cannot be merged.
EMSCRIPTEN_KEEPALIVE char* bombsight_report(const char* dialog, int dialog_size, const char* states,
                                            int states_size, double tried, double seconds,
                                            int complete) {
  try {
    SearchFacts facts;
    RunSetup run;
    BestTable table{};
    MemoryOutput progress;
    if (!merge_page_states(text_of(dialog, dialog_size), text_of(states, states_size), true,
                           complete != 0, run, table, progress.get())
             .empty()) {
      return give("");
    }
    run_of(text_of(dialog, dialog_size), &facts.answers);
    facts.candidates_tried = static_cast<std::uint64_t>(tried);
    facts.seconds = seconds;
    facts.complete = complete != 0;
    return give(report_page(run, table, facts));
  } catch (const std::bad_alloc&) {
    return give("");
  }
}

// The status line of one search of the page, made when it starts and deleted when the next one
// starts or the page goes.
EMSCRIPTEN_KEEPALIVE PageStatus* bombsight_status_new() { return new (std::nothrow) PageStatus; }
EMSCRIPTEN_KEEPALIVE void bombsight_status_delete(PageStatus* status) { delete status; }
EMSCRIPTEN_KEEPALIVE void bombsight_status_start(PageStatus* status) { status->start(); }
EMSCRIPTEN_KEEPALIVE void bombsight_status_stop(PageStatus* status) { status->stop(); }
EMSCRIPTEN_KEEPALIVE void bombsight_status_resume(PageStatus* status) { status->resume(); }
EMSCRIPTEN_KEEPALIVE void bombsight_status_end(PageStatus* status) { status->end(); }
EMSCRIPTEN_KEEPALIVE double bombsight_status_seconds(PageStatus* status) {
  return status->seconds();
}
// The status line after `tried` of `total` candidates (negative while not counted); once the
// search has `ended`, with no time left.
EMSCRIPTEN_KEEPALIVE char* bombsight_status_text(PageStatus* status, double tried, double total,
                                                 int ended) {
  std::optional<std::uint64_t> counted;
  if (total >= 0) counted = static_cast<std::uint64_t>(total);
  return give(status->text(static_cast<std::uint64_t>(tried), counted, ended != 0));
}

}  // extern "C"
