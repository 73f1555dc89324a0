#include "frontend/run.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "console/break_hook.h"
#include "console/line_input.h"
#include "console/output.h"
#include "console/stop_hook.h"
#include "frontend/count_option.h"
#include "frontend/dialog.h"
#include "frontend/file_roles.h"
#include "frontend/interrupt_prompt.h"
#include "frontend/merge_option.h"
#include "frontend/state_option.h"
#include "frontend/stray_argument.h"
#include "search/search.h"
#include "search/slice.h"

namespace bombsight {
namespace {

std::vector<std::string_view> words_of(std::span<const std::string> arguments) {
  return {arguments.begin(), arguments.end()};
}

}  // namespace

Run::Run(std::span<const std::string> arguments)
    : command_line_(parse_command_line(words_of(arguments))) {}

Run::~Run() {
  // The break key and the stop signals reach nothing of it any more.
  remove_break_hook();
  remove_stop_hook();
  status_.reset();
  line_.close();
}

RunOutcome Run::execute() {
  RunOutcome outcome;
  try {
    outcome = steps();
  } catch (const RunStopped& stop) {
    outcome = stop.outcome;
  } catch (const std::bad_alloc&) {
    outcome = {.end = RunEnd::out_of_memory};
  }
  // However the run ended, the status line's threads stop and its line goes before anything more
  // is said; then the page of --report, if the run ended with a ranking.
  status_.reset();
  line_.close();
  if (!report_.asked_for()) return outcome;
  try {
    return report_.finish(outcome, setup_, table_, facts());
  } catch (const std::bad_alloc&) {
    return {.end = RunEnd::out_of_memory};
  }
}

RunOutcome Run::steps() {
  if (const std::optional<RunOutcome> answered = answer_options()) return *answered;
  if (const std::string why = file_roles_refusal(options_); !why.empty()) {
    return RunOutcome::with_text(RunEnd::bad_command_line, why);
  }
  if (const std::optional<RunOutcome> refused = report_.open(options_)) return *refused;
  if (options_.action == CommandLine::Action::merge) return merge();
  if (const std::optional<RunOutcome> refused = open_state()) return *refused;
  if (const std::optional<RunOutcome> refused = ask()) return *refused;
  if (options_.count_only) {
    RunOutcome counted = count_candidates_of(setup_, options_.slice, &loop_notes_);
    if (counted.end == RunEnd::expression_error)
      counted.with_lines_after(loop_notes_.failure_note(), "");
    return counted;
  }
  set_up();
  if (const std::optional<RunOutcome> failed = search()) return *failed;
  return rank();
}

// --help and --version are answered, and a command line that cannot be read is refused, before
// any dialog.
std::optional<RunOutcome> Run::answer_options() {
  if (!command_line_.error.empty()) {
    // What the player may have meant comes after what is wrong.
    const std::string hint =
        command_line_.hint.empty() ? stray_argument_hint(command_line_) : command_line_.hint;
    return RunOutcome::with_text(RunEnd::bad_command_line,
                                 command_line_.error + (hint.empty() ? "" : "; " + hint));
  }
  switch (options_.action) {
    case CommandLine::Action::help:
      write_text(stdout, usage_text());
      return RunOutcome{.end = RunEnd::answered};
    case CommandLine::Action::version:
      write_text(stdout, version_text());
      return RunOutcome{.end = RunEnd::answered};
    case CommandLine::Action::merge:
    case CommandLine::Action::run:
      break;
  }
  return std::nullopt;
}

// The sibling of the search: the whole search's ranking from its slices' states.
RunOutcome Run::merge() {
  SearchFacts facts;
  const RunOutcome merged = merge_slices(options_.merge_files, setup_, table_, facts);
  if (merged.end == RunEnd::completed) merged_ = std::move(facts);
  return merged;
}

// A state that cannot be continued, or a file that cannot be written, is said before the dialog.
std::optional<RunOutcome> Run::open_state() {
  if (!options_.state_file) return std::nullopt;
  const std::string& path = *options_.state_file;
  std::string refusal;
  saved_ = open_state_file(path, lock_, refusal);
  if (saved_) {
    if (const std::string why = slice_difference(*saved_, options_.slice); !why.empty()) {
      refusal = path + " " + why;
    }
  }
  if (refusal.empty()) return std::nullopt;
  return RunOutcome::with_text(RunEnd::state_refused, "bombsight: " + refusal + "\n");
}

std::optional<RunOutcome> Run::ask() {
  write_text(stdout, "bombsight 1.0 - finds the best bombing steps for Core War\n\n");
  DialogInput input = saved_ ? dialog_input_for(*saved_) : DialogInput(stdin);
  input.look_at_start();
  setup_ = run_dialog(input, stdout, &diagnostics_);
  answers_ = saved_ ? saved_->answers : input.answers();
  if (saved_ && !input.replayed()) {
    if (const std::string difference = answers_difference(run_of(*saved_), setup_);
        !difference.empty()) {
      return RunOutcome::with_text(RunEnd::state_refused,
                                   "bombsight: the answers are not those saved in " +
                                       *options_.state_file + ": " + difference + "\n");
    }
  }
  return std::nullopt;
}

// The ranking, the slice, the kept state and the observers of the search, from the saved state
// if there is one, which then goes.
void Run::set_up() {
  if (saved_) table_ = best_table_of(*saved_);
  if (options_.slice) {
    share_.emplace();
    share_->slice = *options_.slice;
    // Only the kept state reads them: a slice's merge works from its state file.
    share_->notes_arrivals = options_.state_file.has_value();
    if (saved_) share_->arrivals = arrivals_of(*saved_);
  }
  if (saved_) progress_ = SearchProgress(point_of(*saved_), &observers_);
  progress_.watch_loops(&loop_notes_);
  observers_.add(&clock_);
  observers_.add(&loop_notes_);
  if (options_.state_file) {
    kept_.emplace(*options_.state_file, answers_, setup_, table_, progress_, clock_, diagnostics_,
                  saved_ ? &*saved_ : nullptr, share_ ? &*share_ : nullptr);
    observers_.add(&*kept_);
    if (saved_) diagnostics_.line(continuing_line(*options_.state_file, *saved_));
  }
  status_.emplace(line_, setup_, clock_, options_.slice.value_or(Slice{}));
  observers_.add(&*status_);
  saved_.reset();
}

std::optional<RunOutcome> Run::search() {
  // A complete state's ranking is shown again, and gets its page too.
  const bool complete = kept_ && kept_->complete();
  SliceOfSearch* const slice = share_ ? &*share_ : nullptr;
#ifdef BOMBSIGHT_MODEL
  constexpr Search::Scorers scorers = Search::Scorers::model;
#else
  constexpr Search::Scorers scorers = Search::Scorers::fastest;
#endif
  // Set up before anything of the search is said: a core that the model needs and cannot have
  // ends the run here.
  std::optional<Search> search;
  if (!complete) {
    search.emplace(setup_, table_, ConsoleOut(stdout, &line_), scorers, options_.threads,
                   &progress_, slice);
    if (!search->ready()) return RunOutcome{.end = RunEnd::no_core_memory};
  }

  if (kept_) {
    install_stop_hook([](void* run, int) { static_cast<Run*>(run)->on_stop(); }, this);
    // Saved before anything is said of the search: a run killed at once, as a batch system or a
    // lost connection kills one, still leaves the state that the same command goes on from.
    if (!complete) kept_->save();
  }
  install_break_hook([](void* run) { return static_cast<Run*>(run)->on_break(); }, this);
  write_text(stdout, "Hit ^C to see the best so far\n");
  searching_ = true;
  if (complete) return std::nullopt;
  const ExpressionText* failed = search->run();
  // What the loops were seen to do on another thread since the last checkpoint.
  loop_notes_.say_pending();
  if (failed != nullptr) return failed_expression(*failed);
  return std::nullopt;
}

RunOutcome Run::failed_expression(const ExpressionText& failed) const {
  // A kept state repeats its answers on every run, and the failure with them.
  const std::string also = options_.state_file ? kept_answers_line(*options_.state_file) : "";
  return RunOutcome::with_text(RunEnd::expression_error, failed.data())
      .with_lines_after(loop_notes_.failure_note(), also);
}

RunOutcome Run::rank() {
  complete_ = true;
  write_text(stdout, "The best:\n");
  print_best_table(table_, setup_.generator_count, setup_.core_size, stdout);
  // A ranking whose state could not be kept is no complete success.
  if (kept_ && kept_->last_save_failed()) return {.end = RunEnd::state_not_kept};
  return {.end = RunEnd::completed};
}

int Run::on_break() {
  line_.pause();
  observers_.search_paused(progress_);
  const int answer = ask_at_break(setup_, table_, stdin, stdout);
  if (answer == 0) {
    // The search is saved once more, as it stood at the prompt.
    if (kept_) kept_->save();
    return 0;
  }
  observers_.search_resumed();
  line_.resume();
  return answer;
}

void Run::on_stop() {
  // Nothing of the line stays after the program, which ends once the state is saved.
  line_.close();
  if (kept_) kept_->save();
}

std::optional<SearchFacts> Run::facts() const {
  if (merged_) return merged_;
  if (!searching_) return std::nullopt;
  SearchFacts facts;
  facts.complete = complete_;
  std::uint64_t candidates = progress_.candidates();
  facts.seconds = std::chrono::duration<double>(clock_.spent()).count();
  if (kept_) {
    // Over every run of the kept search.
    candidates = kept_->candidates_tried();
    facts.seconds = static_cast<double>(kept_->milliseconds()) / 1000;
  }
  if (options_.slice) {
    facts.slice = *options_.slice;
    candidates = share_of(candidates, *options_.slice);
  }
  facts.candidates_tried = candidates;
  facts.answers = answers_;
  return facts;
}

}  // namespace bombsight
