#include "frontend/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>

#include "text/numbers.h"

namespace bombsight {
namespace {

// Sets what an option asks for from its value (empty for an option that takes none); returns
// an error message, or nothing when the value is good.
using ApplyOption = std::string (*)(CommandLine&, std::string_view value);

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
             const std::optional<int> threads = whole_number<int>(value);
             if (!threads || *threads < 1 || *threads > most_threads) {
               return "invalid number of threads '" + std::string(value) +
                      "': a whole number from 1 to 1024 is needed";
             }
             line.threads = *threads;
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
             line.action = CommandLine::Action::merge;
             return std::string();
           }},
};

// Why the options cannot go together; empty if they can.
std::string conflict_of(const CommandLine& line, const std::vector<std::string_view>& operands) {
  if (line.action == CommandLine::Action::merge) {
    if (line.slice) return "options '--merge' and '--slice' cannot go together";
    if (line.state_file) return "options '--merge' and '--state' cannot go together";
    if (line.threads != 0) return "options '--merge' and '--threads' cannot go together";
    if (operands.empty()) return "option '--merge' needs the slices' state files";
  } else if (!operands.empty()) {
    return "unexpected argument '" + std::string(operands.front()) + "'";
  }
  return "";
}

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
  std::vector<std::string_view> operands;
  bool options_ended = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    // "--" ends the options, as in every GNU tool: a file named "-x" can still be merged.
    if (options_ended) {
      operands.push_back(argument);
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
      operands.push_back(argument);
      continue;
    }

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
  parsed.error = conflict_of(parsed.options, operands);
  if (parsed.error.empty()) {
    parsed.options.merge_files.assign(operands.begin(), operands.end());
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

std::string version_text() { return "bombsight " BOMBSIGHT_VERSION "\n"; }

}  // namespace bombsight
