#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/break_hook.h"
#include "console/line_input.h"
#include "console/output.h"
#include "console/platform_console.h"
#include "console/run_end.h"
#include "frontend/command_line.h"
#include "frontend/dialog.h"
#include "frontend/end_run.h"
#include "frontend/interrupt_prompt.h"
#include "frontend/merge_option.h"
#include "frontend/report_option.h"
#include "frontend/state_option.h"
#include "search/best_table.h"
#include "search/search.h"
#include "state/kept_search.h"
#include "status/status_thread.h"

namespace {

using namespace bombsight;

// The run from the command line to the final ranking.
RunOutcome run_phases(const ParsedCommandLine& command_line, RunSetup& run, BestTable& table,
                      ReportOption& report) {
  // --help and --version are answered, and a command line that cannot be read is refused, before
  // any dialog.
  if (!command_line.error.empty()) {
    return {.end = RunEnd::bad_command_line, .text = command_line.error.c_str()};
  }
  const CommandLine& options = command_line.options;
  switch (options.action) {
    case CommandLine::Action::help:
      write_text(stdout, usage_text());
      return {.end = RunEnd::answered};
    case CommandLine::Action::version:
      write_text(stdout, version_text());
      return {.end = RunEnd::answered};
    case CommandLine::Action::merge: {
      if (const std::optional<RunOutcome> refused = report.open(options)) return *refused;
      std::uint64_t candidates = 0;
      std::int64_t milliseconds = 0;
      const RunOutcome merged =
          merge_slices(options.merge_files, run, table, candidates, milliseconds);
      if (merged.end == RunEnd::completed) report.merged(candidates, milliseconds);
      return merged;
    }
    case CommandLine::Action::run:
      break;
  }
  if (const std::optional<RunOutcome> refused = report.open(options)) return *refused;

  // A state that cannot be continued, or a file that cannot be written, is said before the dialog.
  static std::optional<SearchState> saved;
  if (options.state_file) saved = open_state_file(*options.state_file);
  if (saved) {
    if (const std::string why = slice_difference(*saved, options.slice); !why.empty()) {
      static const std::string refusal = "bombsight: " + *options.state_file + " " + why + "\n";
      return {.end = RunEnd::state_refused, .text = refusal.c_str()};
    }
  }
  write_text(stdout, "bombsight 1.0 - finds the best bombing steps for Core War\n\n");
  look_at_start_of(stdin);
  DialogInput input = saved ? dialog_input_for(*saved) : DialogInput(stdin);
  run = run_dialog(input, stdout);
  if (saved && !input.replayed()) {
    if (const std::string difference = answers_difference(run_of(*saved), run);
        !difference.empty()) {
      static const std::string refusal = "bombsight: the answers are not those saved in " +
                                         *options.state_file + ": " + difference + "\n";
      return {.end = RunEnd::state_refused, .text = refusal.c_str()};
    }
  }

  // One byte per cell, allocated once: the straightforward scorer works on it, and the fast
  // search falls back to it should its own, smaller structures not fit beside it.
  const auto cells = static_cast<std::size_t>(run.core_size);
  std::unique_ptr<std::uint8_t[]> core(new (std::nothrow) std::uint8_t[cells]);
  if (!core) return {.end = RunEnd::no_core_memory};

  if (saved) table = best_table_of(*saved);
  static std::optional<SliceOfSearch> share;
  if (options.slice) {
    share.emplace();
    share->slice = *options.slice;
    if (saved) share->arrivals = arrivals_of(*saved);
  }
  SliceOfSearch* const slice = share ? &*share : nullptr;
  static std::optional<KeptSearch> kept;
  if (options.state_file) {
    kept.emplace(*options.state_file, saved ? saved->answers : input.answers(), run, table,
                 saved ? &*saved : nullptr, slice);
    kept->install();
    if (saved) std::fputs(continuing_line(*options.state_file, *saved).c_str(), stderr);
  }
  watch_run(run, table, stdin, stdout, kept ? &*kept : nullptr);
  install_break_hook(on_break);
  write_text(stdout, "Hit ^C to see the best so far\n");
  // A complete state's ranking gets its page too.
  report.search_started();
  if (kept) report.kept_in(&*kept);
  if (!kept || !kept->complete()) {
    SearchProgress* progress = kept ? &kept->progress() : nullptr;
    start_search_status(run, progress != nullptr ? progress->candidates() : 0,
                        options.slice.value_or(Slice{}));
#ifdef BOMBSIGHT_MODEL
    const ExpressionText* failed =
        search_with_model(run, table, std::span(core.get(), cells), stdout, progress, slice);
#else
    const ExpressionText* failed =
        search(run, table, std::span(core.get(), cells), stdout, options.threads, progress, slice);
#endif
    end_search_status();
    if (failed != nullptr) return {.end = RunEnd::expression_error, .text = failed->data()};
    if (kept) kept->finish();
  }
  report.search_completed();
  write_text(stdout, "The best:\n");
  print_best_table(table, run.generator_count, run.core_size, stdout);
  // A ranking whose state could not be kept is no complete success.
  if (kept && kept->last_save_failed()) return {.end = RunEnd::state_not_kept};
  return {.end = RunEnd::completed};
}

// Whatever ends the run early, deep inside it, arrives here as an exception and leaves as the
// run's outcome: the player's quit, a failed write, UTF-16 input, memory that ran out.
RunOutcome run_to_end(std::span<char*> arguments, RunSetup& run, BestTable& table,
                      ReportOption& report) {
  try {
    // Kept to the end, for the message that refuses it.
    static const ParsedCommandLine command_line =
        parse_command_line(std::vector<std::string_view>(arguments.begin(), arguments.end()));
    return run_phases(command_line, run, table, report);
  } catch (const RunStopped& stop) {
    return stop.outcome;
  } catch (const std::bad_alloc&) {
    return {.end = RunEnd::out_of_memory};
  }
}

}  // namespace

int main(int argc, char** argv) {
  open_console();
  // The run's answers and its best candidates, which the break prompt lists, live as long as the
  // program.
  static RunSetup run;
  static BestTable table{};
  static ReportOption report;
  const RunOutcome outcome =
      run_to_end(std::span(argv, static_cast<std::size_t>(argc)).subspan(argc > 0 ? 1 : 0), run,
                 table, report);
  // However the run ended, the status line's threads stop and its line goes before anything more
  // is said; then the page of --report, if the run ended with a ranking.
  end_search_status();
  end_run(report.finish(outcome, run, table));
}
