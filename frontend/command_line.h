#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/slice.h"

namespace bombsight {

// What the command line asks for. Without arguments it is a plain run: the dialog, then the
// search on every core.
struct CommandLine {
  enum class Action { run, help, version, merge };
  Action action = Action::run;
  int threads = 0;  // threads that score in all; 0 for one per CPU it may use
  std::optional<Slice> slice;
  std::optional<std::string> state_file;
  std::optional<std::string> report_file;
  std::vector<std::string> merge_files;
  // --count: the dialog and the loops, no scoring; the number of candidates instead of a search.
  bool count_only = false;
};

// The command line, or why it could not be read.
struct ParsedCommandLine {
  CommandLine options;
  std::string error;  // empty when the command line was understood
  // What the player may have meant, said after the error: the nearest option to one that is
  // unknown. Empty when nothing comes near.
  std::string hint;
  // The first argument that is neither an option nor its value, when that is what the error is
  // about (it may name the file of answers), and the arguments that are options and their values.
  std::optional<std::string_view> stray_argument;
  std::vector<std::string_view> option_words;
};

// Reads the arguments after the program's name, GNU style: "--name VALUE" and "--name=VALUE" for
// long options, "-h" and "-V" for the short ones; the files of --merge are the arguments that are
// no option, and every argument after "--".
ParsedCommandLine parse_command_line(std::span<const std::string_view> arguments);

// The help text of `--help`: how to call the program and every option, one line each.
std::string usage_text();

// The answer to `--version`, e.g. "bombsight 1.0.0\n".
std::string version_text();

}  // namespace bombsight
