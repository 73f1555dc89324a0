#include "frontend/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

namespace bombsight {
namespace {

// Sets what an option asks for from its value (empty for an option that takes none); returns
// an error message, or nothing when the value is good.
using ApplyOption = std::string (*)(CommandLine&, std::string_view value);

struct Option {
  char short_name;  // 0 for none
  std::string_view long_name;
  std::string_view value_name;  // empty for an option that takes no value
  std::string_view help;
  ApplyOption apply;
};

// A bound on --threads that no machine reaches, so that a slip of the finger cannot ask for
// millions of threads.
constexpr int most_threads = 1024;

constexpr std::array options{
    Option{'h', "help", "", "show this help and exit",
           [](CommandLine& line, std::string_view) {
             line.action = CommandLine::Action::help;
             return std::string();
           }},
    Option{'V', "version", "", "show the version and exit",
           [](CommandLine& line, std::string_view) {
             line.action = CommandLine::Action::version;
             return std::string();
           }},
    Option{0, "threads", "N", "score on N threads in all (1 to 1024; default: one per core)",
           [](CommandLine& line, std::string_view value) {
             int threads = 0;
             const auto [end, error] =
                 std::from_chars(value.data(), value.data() + value.size(), threads);
             if (error != std::errc() || end != value.data() + value.size() || threads < 1 ||
                 threads > most_threads) {
               return "invalid number of threads '" + std::string(value) +
                      "': a whole number from 1 to 1024 is needed";
             }
             line.threads = threads;
             return std::string();
           }},
    Option{0, "state", "FILE", "keep the search's state in FILE, and go on from it if FILE exists",
           [](CommandLine& line, std::string_view value) {
             if (value.empty()) return std::string("option '--state' needs a file name");
             line.state_file = std::string(value);
             return std::string();
           }},
    Option{0, "report", "FILE", "write a page with a picture of every ranked candidate to FILE",
           [](CommandLine& line, std::string_view value) {
             if (value.empty()) return std::string("option '--report' needs a file name");
             line.report_file = std::string(value);
             return std::string();
           }},
};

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

// Windows programs are asked for help with "/?".
#ifdef _WIN32
constexpr bool slash_question_asks_for_help = true;
#else
constexpr bool slash_question_asks_for_help = false;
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
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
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
      parsed.error = "unexpected argument " + quoted(argument);
      return parsed;
    }

    if (option->value_name.empty()) {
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
    parsed.error = option->apply(parsed.options, value.value_or(""));
    if (!parsed.error.empty()) return parsed;
  }
  return parsed;
}

std::string usage_text() {
  std::string text =
      "Usage: bombsight [OPTION]...\n"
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
  text +=
      "\n"
      "Ctrl-C shows the best so far and asks whether to go on. 'man bombsight' tells more.\n";
  return text;
}

std::string version_text() { return "bombsight " BOMBSIGHT_VERSION "\n"; }

}  // namespace bombsight
