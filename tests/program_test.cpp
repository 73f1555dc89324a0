// Whole-program runs: a dialog piped into the real binary, its output compared byte for byte with
// the transcripts in tests/transcripts (NAME.in is standard input, NAME.out standard output and
// NAME.err, where present, standard error).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "search/slice.h"
#include "tests/run_program.h"

namespace bombsight {
namespace {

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
                    Transcript{"end_of_input_at_size_prompts", 0},
                    // Slips that a terminal is told of: through a pipe, nothing changes.
                    Transcript{"mistyped_answers", 0}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Search, ProgramTranscript,
                         testing::Values(Transcript{"combination_order", 0},
                                         Transcript{"init_sees_variables", 0},
                                         Transcript{"inner_assignment_advances_outer_loop", 0},
                                         Transcript{"faulty_step_after_first_pass", 1},
                                         Transcript{"faulty_offset_without_line_feed", 1},
                                         Transcript{"blanks_for_commas", 1},
                                         // Scores beyond 32 bits, as bombsight-model gives
                                         // them: on the largest core it takes nearly a minute,
                                         // too long for the model comparisons.
                                         Transcript{"million_cells", 0},
                                         Transcript{"largest_even_core", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Program, SearchWithAnEndlessConditionRunsUntilStopped) {
  ProgramLimits limits;
  limits.timeout_seconds = 1;
  ProgramResult result = run_program(BOMBSIGHT_BINARY, "1000\n\na=1,1,a=a+1\n\n", limits);
  EXPECT_TRUE(result.timed_out);
  EXPECT_NE(result.out.find("Hit ^C to see the best so far\n"), std::string::npos);
}

// Memory the run may have, in megabytes. The sanitizers reserve far more address space than any
// limit would leave; their allocator refuses instead.
ProgramLimits memory_limit(int megabytes) {
  ProgramLimits limits;
#ifdef BOMBSIGHT_SANITIZED
  limits.environment = {"ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=" +
                        std::to_string(megabytes)};
#else
  limits.data_size = static_cast<rlim_t>(megabytes) << 20;
#endif
  return limits;
}

// Half a gigabyte, a quarter of the largest core.
ProgramLimits half_a_gigabyte() { return memory_limit(512); }

// The sanitizer's allocator says why it refused, in a line of its own before the message.
void expect_message(const std::string& err, const std::string& message) {
#ifdef BOMBSIGHT_SANITIZED
  EXPECT_TRUE(err == message || err.ends_with("\n" + message)) << err;
#else
  EXPECT_EQ(err, message);
#endif
}

const std::string dialog_of_2000000000_cells =
    "bombsight 1.0 - finds the best bombing steps for Core War\n\n"
    "Core size: [8000] Target size: [100] Increment value or generator #1: "
    "   Offset value or generator #2: ";

TEST(Program, ReportsACoreThatCannotBeAllocated) {
  // The model's core, a byte per cell, is allocated before anything of the search is said.
  ProgramResult result =
      run_program(BOMBSIGHT_MODEL_BINARY, "2000000000\n\n7\n", half_a_gigabyte());
  EXPECT_EQ(result.out, dialog_of_2000000000_cells);
  expect_message(result.err, "Cannot allocate core memory\n");
  EXPECT_EQ(result.status, 1);
}

// Lone bombers and bombers of one step are scored without a core: the largest cores are searched,
// at once, in an address space of a quarter of their size.
class SmallAddressSpace : public testing::TestWithParam<Transcript> {};

TEST_P(SmallAddressSpace, NeedsNoMemoryByTheCell) {
  const Transcript& t = GetParam();
  ProgramResult result = run_program(BOMBSIGHT_BINARY, transcript(t.name, "in"), half_a_gigabyte());
  EXPECT_EQ(result.out, transcript(t.name, "out"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(LargestCores, SmallAddressSpace,
                         testing::Values(Transcript{"largest_core", 0},
                                         Transcript{"largest_core_step_3044", 0},
                                         Transcript{"largest_even_core_one_step", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Program, ReportsThePackedCoreThatCannotBeAllocated) {
#ifdef BOMBSIGHT_SANITIZED
  GTEST_SKIP()
      << "the packed core is mapped past the sanitizers' allocator, which cannot refuse it";
#endif
  // Wine commits a Windows program's memory within address space it reserved at its start, where
  // a limit on the data size no longer reaches.
  if (on_wine) GTEST_SKIP() << "Wine's memory is beyond the data size limit";
  // Bombers of steps of their own are simulated on a bit per cell, twice: a quarter of the cells
  // in bytes, 500 MB here, asked for by the first candidate, so the search is under way.
  ProgramResult result =
      run_program(BOMBSIGHT_BINARY, "2000000000\n\n7\n1000\n11\n\n", memory_limit(256));
  EXPECT_EQ(result.out, dialog_of_2000000000_cells +
                            "Increment value or generator #2:    Offset value or generator #3: "
                            "Hit ^C to see the best so far\n");
  expect_message(result.err, "Cannot allocate memory\n");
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

// Help ends by pointing at the manual that comes with the program: the man page, or on Windows the
// page beside bombsight.exe in its zip.
TEST(Program, HelpPointsAtTheManualItComesWith) {
  ProgramLimits limits;
  limits.arguments = {"--help"};
  const ProgramResult result = run_program(BOMBSIGHT_BINARY, "", limits);
  EXPECT_TRUE(result.out.ends_with(on_wine ? " bombsight.html tells more.\n"
                                           : " 'man bombsight' tells more.\n"))
      << result.out;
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
      {{"--thread", "2"},
       2,
       "",
       "bombsight: unrecognized option '--thread'; did you mean '--threads'?\n" + try_help},
      {{"-state", "run.state"},
       2,
       "",
       "bombsight: unexpected argument '-state'; did you mean '--state'?\n" + try_help},
      {{"--count", "--state", "run.state"},
       2,
       "",
       "bombsight: options '--count' and '--state' cannot go together\n" + try_help},
      {{"-x"}, 2, "", "bombsight: invalid option '-x'\n" + try_help},
      {{"run.txt"}, 2, "", "bombsight: unexpected argument 'run.txt'\n" + try_help},
      {{"--threads"}, 2, "", "bombsight: option '--threads' needs a value\n" + try_help},
      {{"--threads", "none"},
       2,
       "",
       "bombsight: invalid number of threads 'none': a whole number from 1 to 1024 is needed\n" +
           try_help},
      {{"--help=me"}, 2, "", "bombsight: option '--help' takes no value\n" + try_help},
      {{"--report"}, 2, "", "bombsight: option '--report' needs a value\n" + try_help},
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

// A file named where no argument is taken is pointed to where it is read: answers to standard
// input, a kept search to --state, with the options given beside it.
TEST(Program, PointsAStrayFileWhereItIsRead) {
  const TestFolder folder("bombsight_program_stray_file");
  const std::string answers = folder.file("run.txt");
  const std::string state = folder.file("run.state");
  write_file(answers, "\n\n3044\n\n");
  ProgramLimits keep;
  keep.arguments = {"--state", state};
  ASSERT_EQ(run_program(BOMBSIGHT_BINARY, "\n\n3044\n\n", keep).status, 0);
  // On Windows, as a Command Prompt and PowerShell both take it.
  const auto reading = [&](const std::string& command) {
    return on_wine ? "to read the answers from it: type " + answers + " | " + command
                   : "to read the answers from it: " + command + " < " + answers;
  };
  const std::string missing = folder.file("missing.txt");
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{answers}, "unexpected argument '" + answers + "'; " + reading("bombsight")},
      {{"--threads", "2", answers, "best.txt"},
       "unexpected argument '" + answers + "'; " + reading("bombsight --threads 2")},
      {{state},
       "unexpected argument '" + state +
           "'; to go on with the search kept in it: bombsight --state " + state},
      {{missing}, "unexpected argument '" + missing + "'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    ProgramLimits limits;
    limits.arguments = c.arguments;
    const ProgramResult result = run_program(BOMBSIGHT_BINARY, "", limits);
    EXPECT_EQ(result.err, "bombsight: " + c.err + "\nTry 'bombsight --help'.\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 2);
  }
  EXPECT_EQ(remove_folder(folder.path()), std::error_code());
}

// --count runs the dialog and the loops, and says how many candidates the search would try: the
// Speed table's searches, counted by hand as the products of their loops' lengths.
TEST(Program, CountsTheCandidatesOfASearch) {
  const struct {
    const char* name;
    const char* dialog;
    const char* line;
  } cases[] = {
      {"W1", "\n\nc=1,c<8000,c=c+1\n\n", "7,999 candidates\n"},
      {"W2", "\n\na=1,a<1000,a=a+1\nb=200,b<8000,b=b+400\na\n\n", "19,980 candidates\n"},
      {"W3", "55440\n100\nc=1,c<8000,c=c+1\n\n", "7,999 candidates\n"},
      {"W4", "800\n10\na=1,a<800,a=a+1\nb=1,b<800,b=b+1\na\n\n", "638,401 candidates\n"},
      {"M1", "\n\na=1,a<8000,a=a+50\nb=0,b<8000,b=b+1000\nc=2,c<8000,c=c+50\n\n",
       "204,800 candidates\n"},
      {"M2", "800\n20\na=1,a<800,a=a+5\nb=0,b<800,b=b+25\nc=2,c<800,c=c+5\n\n",
       "819,200 candidates\n"},
      {"M3",
       "\n\na=1,a<8000,a=a+500\nb=50,b<8000,b=b+2500\nc=2,c<8000,c=c+500\nd=50,d<8000,d=d+2500\n"
       "e=3,e<8000,e=e+1000\n\n",
       "32,768 candidates\n"},
      {"M4",
       "800\n10\na=1,a<800,a=a+67\nb=0,b<800,b=b+100\nc=2,c<800,c=c+67\nd=0,d<800,d=d+100\n"
       "e=3,e<800,e=e+197\n\n",
       "46,080 candidates\n"},
      {"M5",
       "800\n10\na=371,a<430,a=a+2\nb=0,b<800,b=b+160\nc=381,c<420,c=c+2\nd=80,d<800,d=d+160\n"
       "e=391,e<410,e=e+6\n\n",
       "60,000 candidates\n"},
      {"M6",
       "\n\na=1,a<8000,a=a+1000\nb=50,b<1000,b=b+37\nc=2,c<8000,c=c+1000\nd=50,d<8000,d=d+2500\n"
       "e=3,e<8000,e=e+1000\n\n",
       "53,248 candidates\n"},
      {"no bomber", "\n\n\n", "1 candidate\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramLimits limits;
    limits.arguments = {"--count"};
    const ProgramResult result = run_program(BOMBSIGHT_BINARY, c.dialog, limits);
    // Where the search would begin, after the dialog's last prompt.
    EXPECT_TRUE(result.out.ends_with(": " + std::string(c.line))) << result.out;
    EXPECT_EQ(result.out.find(hit_break), std::string::npos);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

// With --slice, the count is the whole search's and the slice's share of it: the shares of all the
// slices make up the whole.
TEST(Program, CountsTheShareOfEachSlice) {
  const std::string w2 = "\n\na=1,a<1000,a=a+1\nb=200,b<8000,b=b+400\na\n\n";
  const char* lines[] = {
      "19,980 candidates, 5,004 of them in slice 1/4\n",
      "19,980 candidates, 4,992 of them in slice 2/4\n",
      "19,980 candidates, 4,992 of them in slice 3/4\n",
      "19,980 candidates, 4,992 of them in slice 4/4\n",
  };
  for (int k = 1; k <= 4; ++k) {
    ProgramLimits limits;
    limits.arguments = {"--slice", std::to_string(k) + "/4", "--count"};
    const ProgramResult result = run_program(BOMBSIGHT_BINARY, w2, limits);
    EXPECT_TRUE(result.out.ends_with(": " + std::string(lines[k - 1]))) << result.out;
    EXPECT_EQ(result.status, 0);
  }
}

// The count ends where the search would: an expression that fails is said as the search says it.
TEST(Program, CountEndsAtAFailingExpression) {
  ProgramLimits limits;
  limits.arguments = {"--count"};
  const ProgramResult result =
      run_program(BOMBSIGHT_BINARY, transcript("faulty_step_after_first_pass", "in"), limits);
  EXPECT_EQ(result.err, transcript("faulty_step_after_first_pass", "err"));
  EXPECT_EQ(result.out.find(hit_break), std::string::npos);
  EXPECT_EQ(result.status, 1);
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

// --report: a folder of its own for each test's files.
class ReportOption : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(remove_folder(folder_.path()), std::error_code()); }

  std::string path(const std::string& name) const { return folder_.file(name); }

  // What the folder holds, so that a temporary file left behind shows.
  std::string listing() const {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      names += entry.path().filename().string() + " ";
    }
    return names;
  }

  ProgramResult run_with_report(const std::string& dialog, const std::string& file) const {
    ProgramLimits limits;
    limits.arguments = {"--report", file};
    return run_program(BOMBSIGHT_BINARY, dialog, limits);
  }

  const TestFolder folder_{"bombsight_report"};
};

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// An answer with the characters of markup in it, as a shared dialog file may hold.
const std::string markup_dialog = "\n\nc=1,c<300&&c>0,c=c+1\n\n";

TEST_F(ReportOption, WritesThePageAndLeavesStandardOutputAsItIs) {
  const ProgramResult plain = run_program(BOMBSIGHT_BINARY, markup_dialog);
  const ProgramResult reported = run_with_report(markup_dialog, path("best.html"));
  EXPECT_EQ(reported.out, plain.out);
  EXPECT_EQ(reported.err, "");
  EXPECT_EQ(reported.status, 0);
  EXPECT_EQ(listing(), "best.html ");
  const std::string page = read_file(path("best.html"));
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n")) << page.substr(0, 100);
  EXPECT_NE(page.find("step <code>c=1,c&lt;300&amp;&amp;c&gt;0,c=c+1</code>"), std::string::npos);
  EXPECT_NE(page.find("<th scope=\"row\">Candidates tried</th><td>299</td>"), std::string::npos);
  EXPECT_EQ(occurrences(page, "<figure class=\"pattern\""), 20u);
  // The best line of the listing is the first row of the page's ranking.
  const std::string best = plain.out.substr(plain.out.find("The best:\n") + 10);
  std::string first_line = best.substr(0, best.find('\n'));
  first_line.replace(first_line.find("->"), 2, "-&gt;");
  EXPECT_NE(page.find("<code>" + first_line + "</code>"), std::string::npos) << first_line;
}

TEST_F(ReportOption, ReplacesAnEarlierReportWhole) {
  std::ofstream(path("best.html")) << std::string(5'000'000, 'x');
  const ProgramResult result = run_with_report("\n\n3044\n\n", path("best.html"));
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(read_file(path("best.html")).starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(read_file(path("best.html")).ends_with("</html>\n"));
  EXPECT_EQ(listing(), "best.html ");
}

// Said before the dialog, so that no search runs for a page that would be lost.
TEST_F(ReportOption, RefusesAFileItCannotWriteBeforeTheDialog) {
  std::filesystem::create_directory(path("folder"));
  const struct {
    std::string file;
    std::string reason;
  } cases[] = {
      {path("no such folder/best.html"), "No such file or directory"},
      {path("folder"), "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ProgramResult result = run_with_report("\n\n3044\n\n", c.file);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "bombsight: cannot write the report '" + c.file + "': " + c.reason + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(listing(), "folder ");
  }
}

// A run that ends without a ranking leaves no page, and no temporary file, behind.
TEST_F(ReportOption, NoPageWithoutARanking) {
  const ProgramResult result =
      run_with_report(transcript("faulty_step_after_first_pass", "in"), path("best.html"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, transcript("faulty_step_after_first_pass", "out"));
  EXPECT_EQ(listing(), "");
}

// A quit at the break prompt, by "q" or at the end of input, ends with the best so far: so does
// the page, which ranks what the prompt listed last.
TEST_F(ReportOption, AQuitWritesTheBestSoFar) {
  for (const char* quit : {"", "q\n"}) {
    SCOPED_TRACE(quit);
    ProgramLimits limits;
    limits.interrupt_after_seconds = 0.5;
    limits.arguments = {"--report", path("best.html")};
    const ProgramResult result =
        run_program(BOMBSIGHT_BINARY, "1000\n\na=1,1,a=a+1\n\n" + std::string(quit), limits);
    EXPECT_EQ(result.status, 0);
    const std::size_t shown = result.out.rfind("The best so far:\n");
    ASSERT_NE(shown, std::string::npos) << result.out;
    const std::size_t question = result.out.find("(c)ontinue or (q)uit? ", shown);
    const std::size_t listed = occurrences(result.out.substr(shown, question - shown), "\n") - 1;
    const std::string page = read_file(path("best.html"));
    EXPECT_NE(page.find("The best so far: the search was stopped"), std::string::npos);
    EXPECT_EQ(occurrences(page, "<figure class=\"pattern\""), listed);
    EXPECT_EQ(listing(), "best.html ");
  }
}

// A complete state prints its ranking again, and its page tells the saved search's candidates.
TEST_F(ReportOption, ACompleteStateWritesItsPage) {
  ProgramLimits limits;
  limits.arguments = {"--state", path("run.state"), "--report", path("first.html")};
  ASSERT_EQ(run_program(BOMBSIGHT_BINARY, markup_dialog, limits).status, 0);
  limits.arguments = {"--state", path("run.state"), "--report", path("again.html")};
  ASSERT_EQ(run_program(BOMBSIGHT_BINARY, markup_dialog, limits).status, 0);
  const std::string page = read_file(path("again.html"));
  EXPECT_NE(page.find("<th scope=\"row\">Candidates tried</th><td>299</td>"), std::string::npos);
  EXPECT_NE(page.find("The search is complete"), std::string::npos);
  EXPECT_EQ(occurrences(page, "<figure class=\"pattern\""), 20u);
}

// What the page says of the search it ranks: the whole search or a slice of it, complete or
// stopped, kept in a state or not; a slice's page counts the slice's own candidates and never
// claims that the search is complete.
TEST_F(ReportOption, TellsTheFactsOfTheSearchItRanks) {
  constexpr std::uint64_t candidates = 299;  // markup_dialog's
  const struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool stopped;
    std::optional<Slice> slice;
    const char* says;
  } cases[] = {
      {"whole", {}, false, std::nullopt, "The search is complete"},
      {"whole, kept", {"--state", "run.state"}, false, std::nullopt, "The search is complete"},
      {"slice", {"--slice", "1/3"}, false, Slice{1, 3}, "This is the ranking of slice 1/3"},
      {"slice, kept",
       {"--slice", "2/3", "--state", "run.state"},
       false,
       Slice{2, 3},
       "This is the ranking of slice 2/3"},
      {"stopped", {}, true, std::nullopt, "The best so far: the search was stopped"},
      {"stopped slice", {"--slice", "3/3"}, true, Slice{3, 3}, "The best so far of slice 3/3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path("run.state"));
    ProgramLimits limits;
    limits.arguments = {"--report", path("best.html")};
    for (const std::string& argument : c.arguments) {
      limits.arguments.push_back(argument == "run.state" ? path(argument) : argument);
    }
    std::string dialog = markup_dialog;
    if (c.stopped) {
      // Endless, broken into and quit.
      dialog = "1000\n\na=1,1,a=a+1\n\nq\n";
      limits.interrupt_after_seconds = 0.5;
    }
    ASSERT_EQ(run_program(BOMBSIGHT_BINARY, dialog, limits).status, 0);
    const std::string page = read_file(path("best.html"));
    EXPECT_NE(page.find(c.says), std::string::npos);
    EXPECT_EQ(page.find("The search is complete") != std::string::npos, !c.stopped && !c.slice);
    EXPECT_EQ(page.find("<th scope=\"row\">Slice</th>") != std::string::npos, c.slice.has_value());
    EXPECT_EQ(page.find("The slice's ranking") != std::string::npos, c.slice.has_value());
    if (!c.stopped) {
      const std::uint64_t tried = c.slice ? share_of(candidates, *c.slice) : candidates;
      EXPECT_NE(page.find("<th scope=\"row\">Candidates tried</th><td>" + std::to_string(tried) +
                          "</td>"),
                std::string::npos)
          << tried;
    }
  }
}

// However large the core and long the patterns, the page is drawn to bounds it states.
TEST_F(ReportOption, StaysSmallOnALargeCore) {
  const ProgramResult result =
      run_with_report("100000000\n\nc=1,c<500,c=c+1\n\n", path("big.html"));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string page = read_file(path("big.html"));
  EXPECT_LT(page.size(), 3'000'000u);
  EXPECT_NE(page.find("each dot standing for 6,104 cells"), std::string::npos);
  EXPECT_EQ(occurrences(page, "drawn to its first 131,072 of "), 20u);
}

#ifdef BOMBSIGHT_LINUX_BINARY
// The Windows program writes the Linux program's page, byte for byte but for the time spent.
TEST_F(ReportOption, TheSamePageOnWindows) {
  const std::string dialog = "\n\na=1,a<1000,a=a+1\nb=200,b<8000,b=b+400\na\n\n";
  std::ofstream(path("dialog.txt"), std::ios::binary) << dialog;
  const std::string command = std::string(BOMBSIGHT_LINUX_BINARY) + " --report '" +
                              path("linux.html") + "' < '" + path("dialog.txt") + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(run_with_report(dialog, path("windows.html")).status, 0);
  // The time spent, the one thing that differs, taken out of the page.
  const auto without_time = [](std::string page) {
    const std::string cell = "<td id=\"time-spent\">";
    const std::size_t start = page.find(cell);
    if (start != std::string::npos) {
      page.erase(start + cell.size(), page.find("</td>", start) - start - cell.size());
    }
    return page;
  };
  const std::string linux_page = without_time(read_file(path("linux.html")));
  ASSERT_NE(linux_page.find("<td id=\"time-spent\"></td>"), std::string::npos);
  EXPECT_TRUE(linux_page == without_time(read_file(path("windows.html"))));
}
#endif

}  // namespace
}  // namespace bombsight
