#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bombsight {
namespace {

ParsedCommandLine parse(std::vector<std::string_view> arguments) {
  return parse_command_line(arguments);
}

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
  using Action = CommandLine::Action;
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    int threads;
    const char* state_file;  // nullptr for none
  } cases[] = {
      {{}, Action::run, 0, nullptr},
      {{"--help"}, Action::help, 0, nullptr},
      {{"-h"}, Action::help, 0, nullptr},
      {{"--version"}, Action::version, 0, nullptr},
      {{"-V"}, Action::version, 0, nullptr},
      {{"--threads", "3"}, Action::run, 3, nullptr},
      {{"--threads=1"}, Action::run, 1, nullptr},
      {{"--threads=1024"}, Action::run, 1024, nullptr},
      {{"--state", "run.state"}, Action::run, 0, "run.state"},
      {{"--state=dir/run.state"}, Action::run, 0, "dir/run.state"},
      {{"--state", "--threads"}, Action::run, 0, "--threads"},
      {{"--threads", "2", "--state=s", "--threads=4"}, Action::run, 4, "s"},
      {{"--state", "-"}, Action::run, 0, "-"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = parse(c.arguments);
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : std::string(c.arguments[0]));
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.action, c.action);
    EXPECT_EQ(parsed.options.threads, c.threads);
    EXPECT_EQ(parsed.options.state_file.has_value(), c.state_file != nullptr);
    if (c.state_file != nullptr && parsed.options.state_file) {
      EXPECT_EQ(*parsed.options.state_file, c.state_file);
    }
  }
}

TEST(CommandLine, ReadsTheReportFile) {
  const struct {
    std::vector<std::string_view> arguments;
    const char* report_file;  // nullptr for none
  } cases[] = {
      {{}, nullptr},
      {{"--report", "best.html"}, "best.html"},
      {{"--report=out/best.html"}, "out/best.html"},
      {{"--report", "a.html", "--state", "s", "--report", "b.html"}, "b.html"},
      {{"--state", "--report"}, nullptr},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = parse(c.arguments);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.report_file.has_value(), c.report_file != nullptr);
    if (c.report_file != nullptr && parsed.options.report_file) {
      EXPECT_EQ(*parsed.options.report_file, c.report_file);
    }
  }
}

TEST(CommandLine, NamesWhatItCannotRead) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* error;
  } cases[] = {
      {{"--frobnicate"}, "unrecognized option '--frobnicate'"},
      {{"--frobnicate=3"}, "unrecognized option '--frobnicate'"},
      {{"--thread", "2"}, "unrecognized option '--thread'"},
      {{"-x"}, "invalid option '-x'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--"}, "unexpected argument '--'"},
      {{"-hV"}, "unexpected argument '-hV'"},
      {{"run.txt"}, "unexpected argument 'run.txt'"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"--threads"}, "option '--threads' needs a value"},
      {{"--state"}, "option '--state' needs a value"},
      {{"--state="}, "option '--state' needs a file name"},
      {{"--report"}, "option '--report' needs a value"},
      {{"--report="}, "option '--report' needs a file name"},
      {{"--threads", "0"},
       "invalid number of threads '0': a whole number from 1 to 1024 is needed"},
      {{"--threads=-2"}, "invalid number of threads '-2': a whole number from 1 to 1024 is needed"},
      {{"--threads=1025"},
       "invalid number of threads '1025': a whole number from 1 to 1024 is needed"},
      {{"--threads=2x"}, "invalid number of threads '2x': a whole number from 1 to 1024 is needed"},
      {{"--threads="}, "invalid number of threads '': a whole number from 1 to 1024 is needed"},
      {{"--threads=99999999999"},
       "invalid number of threads '99999999999': a whole number from 1 to 1024 is needed"},
      {{"--version", "--bogus"}, "unrecognized option '--bogus'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse(c.arguments).error, c.error);
  }
}

TEST(CommandLine, UsageListsEveryOption) {
  const std::string usage = usage_text();
  EXPECT_TRUE(usage.starts_with("Usage: bombsight [OPTION]...\n"));
  for (const char* line : {"  -h, --help            show this help and exit\n",
                           "  -V, --version         show the version and exit\n",
                           "      --threads N       score on N threads",
                           "      --state FILE      keep the search's state in FILE",
                           "      --report FILE     write a page with a picture of every"}) {
    EXPECT_NE(usage.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace bombsight
