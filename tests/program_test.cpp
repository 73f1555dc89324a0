// Whole-program runs: a dialog piped into the real binary, its output compared byte for byte with
// the transcripts in tests/transcripts (NAME.in is standard input, NAME.out standard output and
// NAME.err, where present, standard error).
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_program.h"

namespace bombsight {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string transcript(const std::string& name, const char* part) {
  return read_file(std::string(BOMBSIGHT_TRANSCRIPTS) + "/" + name + "." + part);
}

struct Transcript {
  const char* name;
  int status;

  friend void PrintTo(const Transcript& t, std::ostream* os) { *os << t.name; }
};

class ProgramTranscript : public testing::TestWithParam<Transcript> {};

TEST_P(ProgramTranscript, MatchesByteForByte) {
  const Transcript& t = GetParam();
  ProgramResult result = run_program(BOMBSIGHT_BINARY, transcript(t.name, "in"));
  EXPECT_EQ(result.out, transcript(t.name, "out"));
  EXPECT_EQ(result.err, transcript(t.name, "err"));
  EXPECT_EQ(result.status, t.status);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, ProgramTranscript,
    testing::Values(Transcript{"defaults", 0}, Transcript{"crlf_input", 0},
                    Transcript{"rejected_sizes", 0}, Transcript{"rejected_target", 0},
                    Transcript{"no_generators", 0}, Transcript{"ten_generators", 0},
                    Transcript{"tab_line_ends_dialog", 0}, Transcript{"blank_led_line", 0},
                    Transcript{"bad_format_generator_1", 0},
                    Transcript{"bad_format_generator_3", 0}, Transcript{"long_line", 0},
                    Transcript{"last_line_without_line_feed", 0},
                    Transcript{"end_of_input_mid_generator", 0},
                    Transcript{"end_of_input_at_size_prompts", 0}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Search, ProgramTranscript,
                         testing::Values(Transcript{"combination_order", 0},
                                         Transcript{"init_sees_variables", 0},
                                         Transcript{"inner_assignment_advances_outer_loop", 0},
                                         Transcript{"faulty_step_after_first_pass", 1},
                                         Transcript{"faulty_offset_without_line_feed", 1},
                                         // Scores beyond 32 bits, as bombsight-model gives
                                         // them: on the largest core it takes nearly a minute,
                                         // too long for the model comparisons.
                                         Transcript{"million_cells", 0},
                                         Transcript{"largest_core", 0},
                                         Transcript{"largest_even_core", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Program, SearchWithAnEndlessConditionRunsUntilStopped) {
  ProgramLimits limits;
  limits.timeout_seconds = 1;
  ProgramResult result = run_program(BOMBSIGHT_BINARY, "1000\n\na=1,1,a=a+1\n\n", limits);
  EXPECT_TRUE(result.timed_out);
  EXPECT_NE(result.out.find("Hit ^C to see the best so far\n"), std::string::npos);
}

TEST(Program, ReportsACoreThatCannotBeAllocated) {
  ProgramLimits limits;
#ifdef BOMBSIGHT_SANITIZED
  // The sanitizers reserve far more address space than any limit would leave; let their
  // allocator refuse the core instead.
  limits.environment = {"ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=512"};
#else
  limits.data_size = rlim_t{512} << 20;
#endif
  ProgramResult result = run_program(BOMBSIGHT_BINARY, "2000000000\n\n7\n", limits);
  EXPECT_EQ(result.out,
            "bombsight 1.0 - finds the best bombing steps for Core War\n\n"
            "Core size: [8000] Target size: [100] Increment value or generator #1: "
            "   Offset value or generator #2: ");
#ifdef BOMBSIGHT_SANITIZED
  // The sanitizer's allocator says why it refused, in a line of its own before the message.
  EXPECT_TRUE(result.err.ends_with("\nCannot allocate core memory\n")) << result.err;
#else
  EXPECT_EQ(result.err, "Cannot allocate core memory\n");
#endif
  EXPECT_EQ(result.status, 1);
}

TEST(Program, InterruptOnAPipeShowsTheBestSoFarAndEndsAtEndOfInput) {
  // The scripted form: `timeout -s INT 600 bombsight < run.txt` shows the best so far and ends.
  ProgramLimits limits;
  limits.interrupt_after_seconds = 0.5;
  ProgramResult result = run_program(BOMBSIGHT_BINARY, "1000\n\na=1,1,a=a+1\n\n", limits);
  const std::string question = "(c)ontinue or (q)uit? ";
  EXPECT_EQ(result.status, 0);
  std::size_t listing = result.out.find("The best so far:\n");
  ASSERT_NE(listing, std::string::npos);
  EXPECT_NE(result.out.find(" -> ", listing), std::string::npos);
  EXPECT_TRUE(result.out.ends_with(question + "\n")) << result.out;
}

// The command line is read before the dialog: what it answers, or refuses, asks nothing.
TEST(Program, CommandLineAnswersOrRefusesWithoutTheDialog) {
  const std::string try_help = "Try 'bombsight --help'.\n";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out_start;  // what standard output starts with
    std::string err;
  } cases[] = {
      {{"--help"}, 0, "Usage: bombsight [OPTION]...\n", ""},
      {{"-h"}, 0, "Usage: bombsight [OPTION]...\n", ""},
      {{"--threads=2", "--help"}, 0, "Usage: bombsight [OPTION]...\n", ""},
      {{"--version"}, 0, "bombsight 1.0.0\n", ""},
      {{"-V"}, 0, "bombsight 1.0.0\n", ""},
      {{"--bogus"}, 2, "", "bombsight: unrecognized option '--bogus'\n" + try_help},
      {{"-x"}, 2, "", "bombsight: invalid option '-x'\n" + try_help},
      {{"run.txt"}, 2, "", "bombsight: unexpected argument 'run.txt'\n" + try_help},
      {{"--threads"}, 2, "", "bombsight: option '--threads' needs a value\n" + try_help},
      {{"--threads", "none"},
       2,
       "",
       "bombsight: invalid number of threads 'none': a whole number from 1 to 1024 is needed\n" +
           try_help},
      {{"--help=me"}, 2, "", "bombsight: option '--help' takes no value\n" + try_help},
      // The way Windows programs are asked for help.
      {{"/?"},
       on_wine ? 0 : 2,
       on_wine ? "Usage: bombsight [OPTION]...\n" : "",
       on_wine ? "" : "bombsight: unexpected argument '/?'\n" + try_help},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    ProgramLimits limits;
    limits.arguments = c.arguments;
    ProgramResult result = run_program(BOMBSIGHT_BINARY, "\n\n3044\n\n", limits);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(result.out.starts_with(c.out_start)) << result.out;
    EXPECT_EQ(result.out.find("Core size"), std::string::npos) << result.out;
    if (c.status != 0) {
      EXPECT_EQ(result.out, "");
    }
  }
}

// `text` as UTF-16, little or big end first, with its byte-order mark: what Windows PowerShell 5
// writes with > and Out-File.
std::string utf16(std::string_view text, bool little_end) {
  std::string bytes = little_end ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : text) {
    bytes += little_end ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

// Dialog files as Windows tools write them. A UTF-8 byte-order mark at the start of the input is
// skipped; UTF-16 is refused before an answer is taken; a mark anywhere else is the bytes it
// always was.
TEST(Program, ReadsDialogFilesAsWindowsToolsWriteThem) {
  const std::string dialog = "\n\na=1,a<30,a=a+1\n\n";
  const std::string crlf_dialog = "\r\n\r\n3044\r\n\r\n";
  struct Case {
    const char* name;
    std::string input;
    std::optional<std::string> same_as;  // the input that gives the same run; none: refused
  } cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" + dialog, dialog},
      {"UTF-8 mark, CR LF lines", "\xEF\xBB\xBF" + crlf_dialog, crlf_dialog},
      {"UTF-8 mark and nothing else", "\xEF\xBB\xBF", ""},
      {"UTF-16LE", utf16(dialog, true), std::nullopt},
      {"UTF-16BE", utf16(dialog, false), std::nullopt},
      {"UTF-16LE, CR LF lines", utf16(crlf_dialog, true), std::nullopt},
      // Ending the dialog, as any answer beginning with a byte of 128 or more does.
      {"UTF-8 mark on a later line",
       "\n\n\xEF\xBB\xBF"
       "3044\n\n",
       "\n\n\n"},
      {"UTF-16 mark on a later line",
       "\n\n\xFF\xFE"
       "3044\n\n",
       "\n\n\n"},
      // The size is read up to the first byte that is no digit.
      {"UTF-8 mark in an answer",
       "80\xEF\xBB\xBF"
       "00\n\n3044\n\n",
       "80\n\n3044\n\n"},
      {"UTF-16 mark in an answer", "80\xFF\xFE\n\n3044\n\n", "80\n\n3044\n\n"},
      // No number, so the core size is asked again.
      {"the start of a mark",
       "\xEF\xBB"
       "80\n\n3044\n\n",
       "x80\n\n3044\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult result = run_program(BOMBSIGHT_BINARY, c.input);
    if (!c.same_as) {
      EXPECT_EQ(result.out,
                "bombsight 1.0 - finds the best bombing steps for Core War\n\nCore size: [8000] ");
      EXPECT_EQ(result.err,
                "Standard input is UTF-16 text: save the dialog file as UTF-8 or ANSI instead "
                "(Notepad: Save As, Encoding; PowerShell: Out-File -Encoding ascii)\n");
      EXPECT_EQ(result.status, 1);
    } else {
      const ProgramResult same = run_program(BOMBSIGHT_BINARY, *c.same_as);
      EXPECT_EQ(result.out, same.out);
      EXPECT_EQ(result.err, same.err);
      EXPECT_EQ(result.status, same.status);
      EXPECT_NE(result.out.find("The best:\n"), std::string::npos);
    }
  }
}

// The Windows convention for text files, kept: a Ctrl-Z byte ends the input there.
TEST(Program, CtrlZEndsADialogFileOnWindows) {
  if (!on_wine) GTEST_SKIP() << "a Windows convention";
  const ProgramResult result = run_program(BOMBSIGHT_BINARY,
                                           "\n\n3044\n\x1A"
                                           "5\n7\n\n");
  const ProgramResult ended = run_program(BOMBSIGHT_BINARY, "\n\n3044\n");
  EXPECT_EQ(result.out, ended.out);
  EXPECT_EQ(result.status, 0);
}

// However many threads score, the candidates are offered in the order the loops make them.
TEST(Program, ThreadsChangeNothingButTheSpeed) {
  const std::string dialog = "\n\nc=1,c<8000,c=c+1\n\n";
  const ProgramResult every_core = run_program(BOMBSIGHT_BINARY, dialog);
  ASSERT_EQ(every_core.status, 0);
  for (const char* threads : {"1", "2", "3"}) {
    ProgramLimits limits;
    limits.arguments = {"--threads", threads};
    const ProgramResult result = run_program(BOMBSIGHT_BINARY, dialog, limits);
    EXPECT_EQ(result.out, every_core.out) << threads;
    EXPECT_EQ(result.status, 0);
  }
}

// A results file that cannot be written must not look like a run that went well.
TEST(Program, ReportsOutputThatCannotBeWritten) {
  ProgramLimits limits;
  limits.output_file = "/dev/full";
  ProgramResult result = run_program(BOMBSIGHT_BINARY, "\n\n3044\n\n", limits);
  EXPECT_EQ(result.err, "Cannot write to standard output: No space left on device\n");
  EXPECT_EQ(result.status, 1);
}

TEST(Program, EndsQuietlyWhenNobodyReadsItsOutput) {
  ProgramLimits limits;
  limits.output_unread = true;
  ProgramResult result = run_program(BOMBSIGHT_BINARY, "\n\nc=1,c<8000,c=c+1\n\n", limits);
  EXPECT_EQ(result.err, "");
  if (on_wine) {
    EXPECT_EQ(result.status, 1);
  } else {
    EXPECT_EQ(result.signal, SIGPIPE);
  }
}

TEST(Program, EndsItsLinesAsThePlatformDoes) {
  ProgramLimits limits;
  limits.keep_line_ends = true;
  ProgramResult result =
      run_program(BOMBSIGHT_BINARY, transcript("faulty_step_after_first_pass", "in"), limits);
  for (const std::string& text : {result.out, result.err}) {
    ASSERT_NE(text.find('\n'), std::string::npos);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      // Windows programs end their lines in CR LF, and nothing else writes a carriage return.
      EXPECT_EQ(at > 0 && text[at - 1] == '\r', on_wine) << text;
    }
  }
}

}  // namespace
}  // namespace bombsight
