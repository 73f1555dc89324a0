#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "console/break_hook.h"
#include "console/output.h"
#include "console/platform_console.h"
#include "frontend/command_line.h"
#include "frontend/dialog.h"
#include "frontend/interrupt_prompt.h"
#include "frontend/report_option.h"
#include "search/best_table.h"
#include "search/candidates_taken.h"
#include "search/search.h"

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
  check_report_option(options);
  write_text(stdout, "bombsight 1.0 - finds the best bombing steps for Core War\n\n");
  static const RunSetup run = run_dialog(stdin, stdout);

  // One byte per cell, allocated once: the straightforward scorer works on it, and the fast
  // search falls back to it should its own, smaller structures not fit beside it.
  const auto cells = static_cast<std::size_t>(run.core_size);
  std::unique_ptr<std::uint8_t[]> core(new (std::nothrow) std::uint8_t[cells]);
  if (!core) {
    std::fputs("Cannot allocate core memory\n", stderr);
    end_program(1);
  }

  static BestTable table{};
  watch_run(run, table, stdin, stdout);
  install_break_hook(on_break);
  write_text(stdout, "Hit ^C to see the best so far\n");
  const auto started = std::chrono::steady_clock::now();
#ifdef BOMBSIGHT_MODEL
  search_with_model(run, table, std::span(core.get(), cells), stdout);
#else
  search(run, table, std::span(core.get(), cells), stdout, options.threads);
#endif
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
  write_text(stdout, "The best:\n");
  print_best_table(table, run.generator_count, run.core_size, stdout);
  write_report_option(options, run, table, {candidates_taken(), spent.count(), true});
  end_program(0);
}
