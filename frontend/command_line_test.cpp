/*
 * Checks parse_command_line() through what it returns: the error text, the hint, the options read,
 * the stray argument and the words that were options. Each test but the last walks a table of
 * argument lists, sends them through parse() and compares the fields that its table names. The
 * last goes the other way: it takes usage_text() line by line, picks out the options with
 * option_of() and parses their names, so that the help and the parser cannot drift apart unseen.
 * The tests share no state.
 */
#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace bombsight {
namespace {

ParsedCommandLine parse(std::vector<std::string_view> arguments) {
  return parse_command_line(arguments);
}

// A value option takes the next word whatever it looks like, so "--state --threads" names a file
// called "--threads" and leaves the thread count alone. When an option is repeated the last one
// counts: 2, then 4, gives 4 threads.
TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
  using Action = CommandLine::Action;
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    // 0 means that no --threads was given; it cannot be mistaken for a typed value, since
    // "--threads 0" is refused.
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
    // EXPECT_EQ does not stop the test, so the optional is asked again before it is dereferenced:
    // a missing file is then a reported failure, not undefined behaviour.
    if (c.state_file != nullptr && parsed.options.state_file) {
      EXPECT_EQ(*parsed.options.state_file, c.state_file);
    }
  }
}

// The last row has no report file because "--report" is there the value of --state. Of two reports
// "b.html" wins, although another option stands between them.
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

// Files for --merge are bare words anywhere on the line, kept in the order typed: "s2 --merge s1"
// gives s2, s1. So a bare word cannot be refused before the rest of the line has been read. With
// --help the files are dropped. Only the first "--" ends the options; a later one is a file name.
TEST(CommandLine, ReadsSlicesAndTheFilesToMerge) {
  using Action = CommandLine::Action;
  const struct {
    std::vector<std::string_view> arguments;
    Action action;
    std::optional<Slice> slice;
    std::vector<std::string> merge_files;
  } cases[] = {
      {{"--slice", "1/1"}, Action::run, Slice{1, 1}, {}},
      {{"--slice=3/4", "--state", "s3"}, Action::run, Slice{3, 4}, {}},
      {{"--slice", "4294967295/4294967295"}, Action::run, Slice{4294967295u, 4294967295u}, {}},
      {{"--merge", "s1", "s2"}, Action::merge, std::nullopt, {"s1", "s2"}},
      {{"s2", "--merge", "s1"}, Action::merge, std::nullopt, {"s2", "s1"}},
      {{"--merge", "s1", "--report", "r.html", "-"}, Action::merge, std::nullopt, {"s1", "-"}},
      {{"--merge", "s1", "--help"}, Action::help, std::nullopt, {}},
      // "--" ends the options: what follows is a file, whatever it looks like.
      {{"--"}, Action::run, std::nullopt, {}},
      {{"--threads=2", "--"}, Action::run, std::nullopt, {}},
      {{"--merge", "--", "--state", "-h", "--"},
       Action::merge,
       std::nullopt,
       {"--state", "-h", "--"}},
      {{"--merge", "s1", "--", "--report"}, Action::merge, std::nullopt, {"s1", "--report"}},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = parse(c.arguments);
    SCOPED_TRACE(std::string(c.arguments[0]));
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.action, c.action);
    EXPECT_EQ(parsed.options.slice, c.slice);
    EXPECT_EQ(parsed.options.merge_files, c.merge_files);
  }
}

// The texts are compared whole, so new wording in the parser has to be copied here. The rows also
// fix some rules: the shortened "--thread" is not accepted, short options cannot be joined as in
// "-hV", and a conflict names --merge first even when --state was typed first.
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
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"--", "run.txt", "--threads=2"}, "unexpected argument 'run.txt'"},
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
      {{"--slice"}, "option '--slice' needs a value"},
      {{"--slice=0/4"}, "invalid slice '0/4': K/N with whole numbers 1 <= K <= N is needed"},
      {{"--slice=5/4"}, "invalid slice '5/4': K/N with whole numbers 1 <= K <= N is needed"},
      {{"--slice=2"}, "invalid slice '2': K/N with whole numbers 1 <= K <= N is needed"},
      {{"--slice=1/"}, "invalid slice '1/': K/N with whole numbers 1 <= K <= N is needed"},
      {{"--slice=-1/4"}, "invalid slice '-1/4': K/N with whole numbers 1 <= K <= N is needed"},
      {{"--slice=1/4294967296"},
       "invalid slice '1/4294967296': K/N with whole numbers 1 <= K <= N is needed"},
      {{"--merge"}, "option '--merge' needs the slices' state files"},
      {{"--merge=s1"}, "option '--merge' takes no value"},
      {{"--merge", "s1", "--slice", "1/2"}, "options '--merge' and '--slice' cannot go together"},
      {{"--state", "s", "--merge", "s1"}, "options '--merge' and '--state' cannot go together"},
      {{"--merge", "s1", "--threads", "2"}, "options '--merge' and '--threads' cannot go together"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse(c.arguments).error, c.error);
  }
}

// Conflicts are worded with --count first, whichever option was typed first. --slice and --threads
// may stand beside it, while --state, --report and --merge may not.
TEST(CommandLine, ReadsCountAndWhatItCannotGoWith) {
  const struct {
    std::vector<std::string_view> arguments;
    const char* error;
  } cases[] = {
      {{"--count"}, ""},
      {{"--count", "--slice", "3/4"}, ""},
      {{"--threads=2", "--count"}, ""},
      {{"--count", "--state", "s"}, "options '--count' and '--state' cannot go together"},
      {{"--report", "r.html", "--count"}, "options '--count' and '--report' cannot go together"},
      {{"--count", "--merge", "s1"}, "options '--count' and '--merge' cannot go together"},
      {{"--count=yes"}, "option '--count' takes no value"},
      {{"--count", "--help"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ParsedCommandLine parsed = parse(c.arguments);
    EXPECT_EQ(parsed.error, c.error);
    // The options of a refused line are not looked at, and a line that ends up asking for help is
    // not held to the flag.
    if (parsed.error.empty() && parsed.options.action == CommandLine::Action::run) {
      EXPECT_TRUE(parsed.options.count_only);
    }
  }
}

// An unknown long option is answered with the nearest ones: those it begins, or those a slip of
// the fingers away; a word far from all of them gets no guess.
TEST(CommandLine, SuggestsTheNearestOption) {
  // "--s" begins two names and gets both, while one letter more, "--st", leaves one. A value after
  // "=" plays no part in the guess, and a capital letter counts as a slip. "--hex" shares two
  // letters with "--help" and still gets no hint.
  const struct {
    std::vector<std::string_view> arguments;
    const char* hint;
  } cases[] = {
      {{"--thread", "2"}, "did you mean '--threads'?"},
      {{"--thread=2"}, "did you mean '--threads'?"},
      {{"--treads=2"}, "did you mean '--threads'?"},
      {{"--Threads=2"}, "did you mean '--threads'?"},
      {{"--reprot", "r.html"}, "did you mean '--report'?"},
      {{"--sate", "s"}, "did you mean '--state'?"},
      {{"--slices", "1/2"}, "did you mean '--slice'?"},
      {{"--hlep"}, "did you mean '--help'?"},
      {{"--vers"}, "did you mean '--version'?"},
      {{"--counts"}, "did you mean '--count'?"},
      {{"--s"}, "did you mean '--slice' or '--state'?"},
      {{"--st"}, "did you mean '--state'?"},
      {{"--merger", "s1"}, "did you mean '--merge'?"},
      // A long option written with one dash is no option at all.
      {{"-threads", "2"}, "did you mean '--threads'?"},
      {{"-count"}, "did you mean '--count'?"},
      {{"--frobnicate"}, ""},
      {{"--hex"}, ""},
      {{"--core-size=8000"}, ""},
      {{"-hV"}, ""},
      {{"run.txt"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.arguments[0]));
    const ParsedCommandLine parsed = parse(c.arguments);
    // Without this, a row with an empty hint would also pass if the parser accepted the line.
    EXPECT_NE(parsed.error, "");
    EXPECT_EQ(parsed.hint, c.hint);
  }
}

// The first argument that is no option, when the command line is refused for it, and the options
// beside it, for the command that the player may have meant.
TEST(CommandLine, KeepsTheStrayArgumentAndTheOptions) {
  // Option words are kept as typed: "--threads" and "2" stay two words, "--slice=1/2" stays one.
  // The "--" itself and a second stray word, "best.txt", appear in neither field. A file after
  // --merge is not a stray, but not an option word either.
  const struct {
    std::vector<std::string_view> arguments;
    std::optional<std::string_view> stray;
    std::vector<std::string_view> option_words;
  } cases[] = {
      {{"run.txt"}, "run.txt", {}},
      {{"--threads", "2", "run.txt", "best.txt"}, "run.txt", {"--threads", "2"}},
      {{"--slice=1/2", "--", "run.txt"}, "run.txt", {"--slice=1/2"}},
      {{"--state", "run.txt"}, std::nullopt, {"--state", "run.txt"}},
      {{"--merge", "s1"}, std::nullopt, {"--merge"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ParsedCommandLine parsed = parse(c.arguments);
    EXPECT_EQ(parsed.stray_argument, c.stray);
    EXPECT_EQ(parsed.option_words, c.option_words);
  }
}

// An option's line of the help: "  -h, --help            show ...", "      --threads N       ...".
struct HelpLine {
  std::string short_name;  // "-h", or empty
  std::string name;        // "--help"
  std::string value;       // "N", "FILE...", or empty
  // Counted from 0. In the "--help" line above, the name fills columns 6 to 11 and twelve blanks
  // follow, which puts the explanation at 24.
  std::size_t explanation_column = 0;
};

// Reads a help line by its columns and gives nothing for one not laid out as an option, such as
// the usage. That the long name starts with "--" after a short one is left for the caller to
// check.
std::optional<HelpLine> option_of(std::string_view line) {
  HelpLine option;
  if (line.starts_with("  -") && line.size() > 6 && line.substr(4, 2) == ", ") {
    option.short_name = line.substr(2, 2);
  } else if (!line.starts_with("      --")) {
    return std::nullopt;
  }
  // Both layouts put the long name here: "  -h, " is as wide as six blanks.
  std::size_t at = 6;
  const std::size_t name_end = line.find(' ', at);
  if (name_end == std::string_view::npos) return std::nullopt;
  option.name = line.substr(at, name_end - at);
  at = name_end;
  // One blank after the name leads to a value, two to the explanation. In "      --threads N" the
  // blank is at column 15 and the value at 16. A name without a value therefore needs two blanks
  // after it, or the first word of its explanation would be taken for one.
  if (line.substr(at, 2) != "  ") {
    const std::size_t value_end = line.find(' ', at + 1);
    if (value_end == std::string_view::npos) return std::nullopt;
    option.value = line.substr(at + 1, value_end - at - 1);
    at = value_end;
  }
  option.explanation_column = line.find_first_not_of(' ', at);
  return option;
}

// The help as a player reads it: the usage first, then a line for each option, its names and its
// value on the left and what it does in one column; and each option it shows is one that the
// command line reads, by each of its names, with a value exactly when the help shows one.
TEST(CommandLine, HelpShowsEachOptionAsItIsRead) {
  std::istringstream help(usage_text());
  std::vector<std::string> lines;
  for (std::string line; std::getline(help, line);) lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.front().starts_with("Usage: bombsight ")) << lines.front();
  // Looked at in the whole text, because getline() drops line ends and would hide a missing last
  // one.
  EXPECT_TRUE(usage_text().ends_with(".\n"));

  std::vector<std::string> shown;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::optional<HelpLine> option = option_of(line);
    if (!option) continue;
    EXPECT_EQ(option->explanation_column, 24u);
    EXPECT_TRUE(option->name.starts_with("--"));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), option->name), 0);
    shown.push_back(option->name);
    const std::string& name = option->name;
    // A file list is not a value in the parser's sense: --merge refuses "=x" and, when alone, asks
    // for files with a message of its own.
    const bool takes_files = option->value.ends_with("...");
    const bool takes_value = !option->value.empty() && !takes_files;
    // Read, and with a value exactly when one is shown.
    const std::string alone = parse({name}).error;
    // The name alone may well be refused, for want of a value or of files; only being unknown is a
    // failure.
    EXPECT_FALSE(alone.starts_with("unrecognized option")) << alone;
    EXPECT_EQ(alone == "option '" + name + "' needs a value", takes_value) << alone;
    const std::string glued = name + "=x";
    EXPECT_EQ(parse({glued}).error == "option '" + name + "' takes no value", !takes_value);
    if (takes_files) {
      EXPECT_EQ(parse({name, "a", "b"}).error, "");
    }
    // The short name is the same option.
    if (!option->short_name.empty()) {
      const ParsedCommandLine by_short = parse({option->short_name});
      EXPECT_FALSE(by_short.error.starts_with("invalid option")) << by_short.error;
      EXPECT_EQ(by_short.options.action, parse({name}).options.action);
    }
  }
  // Lines that option_of() does not recognize are skipped in silence, so a new layout could leave
  // the loop with nothing to check; this makes that fail.
  EXPECT_GE(shown.size(), 2u);
}

}  // namespace
}  // namespace bombsight
