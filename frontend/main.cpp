#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/break_hook.h"
#include "console/output.h"
#include "console/platform_console.h"
#include "frontend/command_line.h"
#include "frontend/dialog.h"
#include "frontend/interrupt_prompt.h"
#include "frontend/state_option.h"
#include "search/best_table.h"
#include "search/search.h"
#include "state/kept_search.h"

namespace {

using namespace bombsight;

// Answers --help and --version, or refuses a command line it cannot read, before any dialog.
CommandLine read_command_line(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedCommandLine parsed = parse_command_line(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "bombsight: %s\nTry 'bombsight --help'.\n", parsed.error.c_str());
    std::exit(2);
  }
  switch (parsed.options.action) {
    case CommandLine::Action::help:
      write_text(stdout, usage_text());
      end_program(0);
    case CommandLine::Action::version:
      write_text(stdout, version_text());
      end_program(0);
    case CommandLine::Action::run:
      break;
  }
  return parsed.options;
}

}  // namespace

int main(int argc, char** argv) {
  open_console();
  const CommandLine options = read_command_line(argc, argv);
  // A state that cannot be continued, or a file that cannot be written, is said before the dialog.
  static std::optional<SearchState> saved;
  if (options.state_file) saved = open_state_file(*options.state_file);
  write_text(stdout, "bombsight 1.0 - finds the best bombing steps for Core War\n\n");
  DialogInput input = saved ? dialog_input_for(*saved) : DialogInput(stdin);
  static const RunSetup run = run_dialog(input, stdout);
  if (saved && !input.replayed()) {
    if (const std::string difference = answers_difference(run_of(*saved), run);
        !difference.empty()) {
      std::fputs(("bombsight: the answers are not those saved in " + *options.state_file + ": " +
                  difference + "\n")
                     .c_str(),
                 stderr);
      end_program(1);
    }
  }

  // One byte per cell, allocated once: the straightforward scorer works on it, and the fast
  // search falls back to it should its own, smaller structures not fit beside it.
  const auto cells = static_cast<std::size_t>(run.core_size);
  std::unique_ptr<std::uint8_t[]> core(new (std::nothrow) std::uint8_t[cells]);
  if (!core) {
    std::fputs("Cannot allocate core memory\n", stderr);
    end_program(1);
  }

  static BestTable table = saved ? best_table_of(*saved) : BestTable{};
  static std::optional<KeptSearch> kept;
  if (options.state_file) {
    kept.emplace(*options.state_file, saved ? saved->answers : input.answers(), run, table,
                 saved ? &*saved : nullptr);
    kept->install();
    if (saved) std::fputs(continuing_line(*options.state_file, *saved).c_str(), stderr);
  }
  watch_run(run, table, stdin, stdout, kept ? &*kept : nullptr);
  install_break_hook(on_break);
  write_text(stdout, "Hit ^C to see the best so far\n");
  if (!kept || !kept->complete()) {
    SearchProgress* progress = kept ? &kept->progress() : nullptr;
#ifdef BOMBSIGHT_MODEL
    search_with_model(run, table, std::span(core.get(), cells), stdout, progress);
#else
    search(run, table, std::span(core.get(), cells), stdout, options.threads, progress);
#endif
    if (kept) kept->finish();
  }
  write_text(stdout, "The best:\n");
  print_best_table(table, run.generator_count, run.core_size, stdout);
  // A ranking whose state could not be kept is no complete success.
  end_program(kept && kept->last_save_failed() ? 1 : 0);
}
