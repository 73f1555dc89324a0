#include "frontend/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "text/numbers.h"

namespace bombsight {
namespace {

// Sets what an option asks for from its value (empty for an option that takes none); returns
// an error message, or nothing when the value is good.
using ApplyOption = std::string (*)(CommandLine&, std::string_view value);

// One row of the table: how the option is spelled, how the help shows it and what it does. The
// parser also decides by value_name: an empty one means no value, and exactly "FILE" means that an
// empty value is refused.
struct Option {
  char short_name;  // 0 for none
  std::string_view long_name;
  std::string_view value_name;  // empty for an option that takes no value
  bool takes_operands;          // the arguments that are no option are its values
  std::string_view help;
  ApplyOption apply;
};

// A bound on --threads that no machine reaches, so that a slip of the finger cannot ask for
// millions of threads.
constexpr int most_threads = 1024;

constexpr std::array options{
    Option{'h', "help", "", false, "show this help and exit",
           [](CommandLine& line, std::string_view) {
             line.action = CommandLine::Action::help;
             return std::string();
           }},
    Option{'V', "version", "", false, "show the version and exit",
           [](CommandLine& line, std::string_view) {
             line.action = CommandLine::Action::version;
             return std::string();
           }},
    Option{0, "threads", "N", false,
           "score on N threads in all, 1 to 1024 (default: one per usable CPU)",
           [](CommandLine& line, std::string_view value) {
             // Empty for text that is no whole number and for one that int cannot hold: "2x" and
             // "99999999999" both end in the message below.
             const std::optional<int> threads = whole_number<int>(value);
             if (!threads || *threads < 1 || *threads > most_threads) {
               return "invalid number of threads '" + std::string(value) +
                      "': a whole number from 1 to 1024 is needed";
             }
             line.threads = *threads;
             return std::string();
           }},
    Option{0, "count", "", false, "count the dialog's candidates without scoring them, and exit",
           [](CommandLine& line, std::string_view) {
             line.count_only = true;
             return std::string();
           }},
    Option{0, "slice", "K/N", false, "score only the Kth of N shares of the candidates",
           [](CommandLine& line, std::string_view value) {
             const std::size_t slash = value.find('/');
             std::optional<std::uint32_t> number, count;
             if (slash != std::string_view::npos) {
               number = whole_number<std::uint32_t>(value.substr(0, slash));
               count = whole_number<std::uint32_t>(value.substr(slash + 1));
             }
             // Without a slash both numbers stay empty, so "2" is refused. "3/4" passes, "0/4"
             // fails the lower bound and "5/4" the upper one. N needs no check against zero, as K
             // is at least 1 and at most N.
             if (!number || !count || *number < 1 || *number > *count) {
               return "invalid slice '" + std::string(value) +
                      "': K/N with whole numbers 1 <= K <= N is needed";
             }
             line.slice = Slice{*number, *count};
             return std::string();
           }},
    Option{0, "state", "FILE", false,
           "keep the search's state in FILE, and go on from it if FILE exists",
           [](CommandLine& line, std::string_view value) {
             line.state_file = std::string(value);
             return std::string();
           }},
    Option{0, "report", "FILE", false,
           "write a page with a picture of every ranked candidate to FILE",
           [](CommandLine& line, std::string_view value) {
             line.report_file = std::string(value);
             return std::string();
           }},
    Option{0, "merge", "FILE...", true,
           "print the ranking of a search from the states of all its slices",
           [](CommandLine& line, std::string_view) {
             // Only marks the action: the files are operands and reach merge_files once the whole
             // line has been read.
             line.action = CommandLine::Action::merge;
             return std::string();
           }},
};

// Why the options cannot go together; empty if they can. `operands` are the arguments that are
// no option, which only --merge takes.
std::string conflict_of(const CommandLine& line, std::size_t operands) {
  if (line.count_only) {
    // A count scores nothing, so it has no ranking to keep, report or merge.
    if (line.action == CommandLine::Action::merge) {
      return "options '--count' and '--merge' cannot go together";
    }
    if (line.state_file) return "options '--count' and '--state' cannot go together";
    if (line.report_file) return "options '--count' and '--report' cannot go together";
  }
  if (line.action == CommandLine::Action::merge) {
    if (line.slice) return "options '--merge' and '--slice' cannot go together";
    if (line.state_file) return "options '--merge' and '--state' cannot go together";
    if (line.threads != 0) return "options '--merge' and '--threads' cannot go together";
    if (operands == 0) return "option '--merge' needs the slices' state files";
  }
  return "";
}

// The edits that turn `from` into `to`, one character put in, left out, changed, or two
// neighbours swapped (optimal string alignment distance).
std::size_t edits_between(std::string_view from, std::string_view to) {
  std::vector<std::vector<std::size_t>> d(from.size() + 1, std::vector<std::size_t>(to.size() + 1));
  for (std::size_t i = 0; i <= from.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= to.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= from.size(); ++i) {
    for (std::size_t j = 1; j <= to.size(); ++j) {
      const std::size_t changed = from[i - 1] == to[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[from.size()][to.size()];
}

// "did you mean '--threads'?" for the long options nearest to `name`, a word that is none: those
// it begins, as an option cut short, or else those a slip of the fingers away (one edit in a
// name of four letters, two in a longer one); empty when none is that near.
std::string nearest_options_hint(std::string_view name) {
  std::vector<std::string_view> nearest;
  std::size_t fewest = 3;
  for (const Option& option : options) {
    const std::size_t allowed = option.long_name.size() <= 4 ? 1 : 2;
    const std::size_t edits = !name.empty() && option.long_name.starts_with(name)
                                  ? 0
                                  : edits_between(name, option.long_name);
    if (edits > allowed || edits > fewest) continue;
    if (edits < fewest) {
      fewest = edits;
      nearest.clear();
    }
    nearest.push_back(option.long_name);
  }
  if (nearest.empty()) return "";
  std::string hint = "did you mean ";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    if (i > 0) hint += i + 1 == nearest.size() ? " or " : ", ";
    hint += "'--" + std::string(nearest[i]) + "'";
  }
  return hint + "?";
}

// Matches whole names only: "--thread" is not taken for "--threads". The pointer leads into the
// constant table and stays valid.
const Option* find_long(std::string_view name) {
  for (const Option& option : options) {
    if (option.long_name == name) return &option;
  }
  return nullptr;
}

const Option* find_short(char name) {
  for (const Option& option : options) {
    if (option.short_name != 0 && option.short_name == name) return &option;
  }
  return nullptr;
}

// Windows programs are asked for help with "/?", and the zip has the manual as a page beside the
// program.
#ifdef _WIN32
constexpr bool slash_question_asks_for_help = true;
constexpr std::string_view manual = "bombsight.html";
#else
constexpr bool slash_question_asks_for_help = false;
constexpr std::string_view manual = "'man bombsight'";
#endif

std::string quoted(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '\'';
  result += text;
  result += '\'';
  return result;
}

}  // namespace

ParsedCommandLine parse_command_line(std::span<const std::string_view> arguments) {
  ParsedCommandLine parsed;
  std::vector<std::size_t> operands;  // their places among the arguments
  bool options_ended = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    // "--" ends the options, as in every GNU tool: a file named "-x" can still be merged.
    if (options_ended) {
      operands.push_back(at);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    const Option* option = nullptr;
    std::string name;  // as the player wrote it, for messages
    std::optional<std::string_view> value;
    if (slash_question_asks_for_help && argument == "/?") {
      option = find_long("help");
    } else if (argument.size() > 2 && argument.starts_with("--")) {
      const std::string_view body = argument.substr(2);
      const std::size_t equals = body.find('=');
      name = "--" + std::string(body.substr(0, equals));
      option = find_long(body.substr(0, equals));
      if (equals != std::string_view::npos) value = body.substr(equals + 1);
      if (option == nullptr) {
        parsed.error = "unrecognized option " + quoted(name);
        parsed.hint = nearest_options_hint(body.substr(0, equals));
        return parsed;
      }
    } else if (argument.size() == 2 && argument[0] == '-' && argument[1] != '-') {
      name = std::string(argument);
      option = find_short(argument[1]);
      if (option == nullptr) {
        parsed.error = "invalid option " + quoted(name);
        return parsed;
      }
    } else {
      operands.push_back(at);
      continue;
    }

    parsed.option_words.push_back(argument);
    if (option->value_name.empty() || option->takes_operands) {
      if (value) {
        parsed.error = "option " + quoted(name) + " takes no value";
        return parsed;
      }
    } else if (!value) {
      if (at + 1 == arguments.size()) {
        parsed.error = "option " + quoted(name) + " needs a value";
        return parsed;
      }
      value = arguments[++at];
      parsed.option_words.push_back(*value);
    }
    if (option->value_name == "FILE" && value->empty()) {
      parsed.error = "option " + quoted(name) + " needs a file name";
      return parsed;
    }
    parsed.error = option->apply(parsed.options, value.value_or(""));
    if (!parsed.error.empty()) return parsed;
  }
  // --help and --version answer whatever else the line holds.
  if (parsed.options.action == CommandLine::Action::help ||
      parsed.options.action == CommandLine::Action::version) {
    return parsed;
  }
  if (parsed.options.action != CommandLine::Action::merge && !operands.empty()) {
    const std::string_view stray = arguments[operands.front()];
    parsed.error = "unexpected argument " + quoted(stray);
    parsed.stray_argument = stray;
    // A long option written with one dash, "-threads".
    if (stray.size() > 2 && stray[0] == '-' && stray[1] != '-') {
      parsed.hint = nearest_options_hint(stray.substr(1));
    }
    return parsed;
  }
  parsed.error = conflict_of(parsed.options, operands.size());
  if (parsed.error.empty()) {
    for (const std::size_t at : operands) parsed.options.merge_files.emplace_back(arguments[at]);
  }
  return parsed;
}

std::string usage_text() {
  std::string text =
      "Usage: bombsight [OPTION]...\n"
      "       bombsight --merge FILE...\n"
      "Finds the best bombing steps for Core War. The dialog is read from standard input: type\n"
      "it, or pipe in a file that holds its answers.\n"
      "\n";
  for (const Option& option : options) {
    std::string line = option.short_name != 0 ? std::string("  -") + option.short_name + ", "
                                              : std::string("      ");
    line += "--";
    line += option.long_name;
    if (!option.value_name.empty()) {
      line += ' ';
      line += option.value_name;
    }
    line.resize(std::max<std::size_t>(line.size() + 2, 24), ' ');
    line += option.help;
    text += line + "\n";
  }
  text += "\nCtrl-C shows the best so far and asks whether to go on. ";
  text += manual;
  text += " tells more.\n";
  return text;
}

// Adjacent string literals are joined by the compiler, so BOMBSIGHT_VERSION has to be a string
// literal itself.
std::string version_text() { return "bombsight " BOMBSIGHT_VERSION "\n"; }

}  // namespace bombsight
