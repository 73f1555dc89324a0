// The status line on a real terminal, where standard output and standard error meet: drawn while a
// long search runs, erased before every line of output and before the break prompt, and gone at
// the end, leaving the terminal as a run without it leaves it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "search/slice.h"
#include "tests/pty_session.h"
#include "tests/run_program.h"
#include "tests/status_line_bytes.h"
#include "tests/tmux_session.h"

namespace bombsight {
namespace {

constexpr std::string_view question = "(c)ontinue or (q)uit? ";

// Bombers with steps of their own: 182,880 candidates, a few seconds of search on one thread,
// whatever the number of cores.
constexpr std::string_view own_steps =
    "\n\na=3,a<8000,a=a+21\nb=0,b<8000,b=b+1600\nc=5,c<8000,c=c+84\n\n";
constexpr std::uint64_t own_steps_candidates = 182880;
const std::vector<std::string> one_thread = {"--threads", "1"};
// Three times the long search.
constexpr std::string_view longer =
    "\n\na=3,a<8000,a=a+7\nb=0,b<8000,b=b+1600\nc=5,c<8000,c=c+84\n\n";
// A search that never ends on a core too small for any candidate to score above 0.
constexpr std::string_view endless_empty = "200\n\na=1,1,a=a+1\n\n";

// What a terminal shows once it has received `bytes`, its rows joined by line feeds: a line feed
// starts a row, "\r" goes back to the start of one and "\033[K" erases the rest of it. Ctrl-C's
// echo shows as nothing.
std::string screen_of(std::string_view bytes) {
  std::vector<std::string> rows(1);
  std::size_t row = 0, column = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      rows.emplace_back();
      ++row;
      column = 0;
    } else if (bytes.substr(i).starts_with("\033[K")) {
      rows[row].resize(std::min(column, rows[row].size()));
      i += 2;
    } else if (c != '\x03') {
      if (rows[row].size() <= column) rows[row].resize(column + 1, ' ');
      rows[row][column++] = c;
    }
  }
  std::string screen;
  for (std::size_t r = 0; r < rows.size(); ++r) screen += (r == 0 ? "" : "\n") + rows[r];
  return screen;
}

// A status line read back: "41% | 84,213,000 of 204,800,000 candidates | 7 min left", the time
// left or the share and total with it left out, or "84,213,000 candidates".
struct StatusRead {
  std::uint64_t tried = 0;
  std::optional<std::uint64_t> percent, total;
  bool time_left = false;
};

// Takes a number with thousands separators off the front of `text`.
std::optional<std::uint64_t> take_number(std::string_view& text) {
  std::string digits;
  while (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == ',')) {
    if (text[0] != ',') digits += text[0];
    text.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  return std::stoull(digits);
}

bool take(std::string_view& text, std::string_view part) {
  if (!text.starts_with(part)) return false;
  text.remove_prefix(part.size());
  return true;
}

// Empty if `line` has none of the status line's forms.
std::optional<StatusRead> read_status(std::string_view line) {
  StatusRead read;
  const std::optional<std::uint64_t> first = take_number(line);
  if (!first) return std::nullopt;
  if (take(line, "% | ")) {
    read.percent = first;
    const std::optional<std::uint64_t> tried = take_number(line);
    if (!tried || !take(line, " of ")) return std::nullopt;
    read.tried = *tried;
    read.total = take_number(line);
    if (!read.total) return std::nullopt;
  } else {
    read.tried = *first;
  }
  if (!take(line, " candidates")) return std::nullopt;
  if (line.empty()) return read;
  if (!read.total || !take(line, " | ") || !line.ends_with(" left")) return std::nullopt;
  read.time_left = true;
  return read;
}

// Reads on until a status line with `text` in it is drawn after `from`.
bool wait_for_status(PtySession& session, std::string_view text, std::size_t from) {
  for (int tries = 0; tries < 600; ++tries) {
    for (const std::string& drawn : split_status(session.output().substr(from)).drawn) {
      if (drawn.find(text) != std::string::npos) return true;
    }
    session.wait_for("\033[K", 0.1, session.output().size());
  }
  return false;
}

// What the long search writes into a pipe.
std::string piped_own_steps() {
  ProgramLimits limits;
  limits.timeout_seconds = 300;
  limits.arguments = one_thread;
  return run_program(BOMBSIGHT_BINARY, std::string(own_steps), limits).out;
}

TEST(StatusLine, ShownWhileALongSearchRunsAndGoneAtTheEnd) {
  const std::string piped = piped_own_steps();
  PtySession session(BOMBSIGHT_BINARY, false, one_thread);
  session.type(own_steps);
  ASSERT_TRUE(exited_with(session.wait_exit(300), 0));

  const Received received = split_status(session.output());
  // Standard output's bytes are those of a pipe, and the screen shows just them.
  EXPECT_EQ(received.rest, piped);
  EXPECT_EQ(received.written_over, "") << "a line of output came while the status line showed";
  EXPECT_EQ(screen_of(session.output()), piped);

  ASSERT_FALSE(received.drawn.empty()) << "no status line in a search of some seconds";
  // Until the count is done, the line has no total; from then on it has the total, the share done
  // and, once the pace is known, the time left.
  std::uint64_t last_tried = 0;
  bool total = false;
  bool time_left = false;
  for (const std::string& drawn : received.drawn) {
    const std::optional<StatusRead> read = read_status(drawn);
    ASSERT_TRUE(read.has_value()) << drawn;
    EXPECT_GE(read->tried, last_tried) << drawn;
    last_tried = read->tried;
    if (read->total) {
      EXPECT_EQ(read->total, own_steps_candidates) << drawn;
      EXPECT_EQ(read->percent, read->tried * 100 / own_steps_candidates) << drawn;
      total = true;
      time_left = time_left || read->time_left;
    } else {
      EXPECT_FALSE(total) << "the total went away: " << drawn;
    }
  }
  EXPECT_TRUE(total);
  EXPECT_TRUE(time_left);
}

// A slice's line counts its own share of the candidates, which its loops run through all of.
TEST(StatusLine, ASliceCountsItsShare) {
  constexpr std::uint64_t longer_candidates = 3 * own_steps_candidates;
  std::vector<std::string> arguments = one_thread;
  arguments.insert(arguments.end(), {"--slice", "2/3"});
  const std::uint64_t share = share_of(longer_candidates, Slice{2, 3});
  PtySession session(BOMBSIGHT_BINARY, false, arguments);
  session.type(longer);
  ASSERT_TRUE(exited_with(session.wait_exit(300), 0));
  bool total = false;
  for (const std::string& drawn : split_status(session.output()).drawn) {
    const std::optional<StatusRead> read = read_status(drawn);
    ASSERT_TRUE(read.has_value()) << drawn;
    EXPECT_LE(read->tried, share) << drawn;
    if (!read->total) continue;
    total = true;
    EXPECT_EQ(read->total, share) << drawn;
  }
  EXPECT_TRUE(total) << "no total in a slice of some seconds";
}

// A save that fails while the status line shows says so on a line of its own, once: the status
// line is erased first and drawn again below it.
TEST(StatusLine, AFailedSaveIsSaidOnALineOfItsOwn) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("status_line_test." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string state = (folder / "run.state").string();
  std::vector<std::string> arguments = one_thread;
  arguments.insert(arguments.end(), {"--state", state});
  PtySession session(BOMBSIGHT_BINARY, false, arguments);
  session.type(longer);
  ASSERT_TRUE(wait_for_status(session, " candidates", 0));
  // The next save, within five seconds, finds no folder to save in.
  std::filesystem::remove_all(folder);
  const std::string said =
      "bombsight: cannot save the search in " + state + ": No such file or directory\n";
  ASSERT_TRUE(session.wait_for(said, 60));
  const std::size_t at = session.output().find(said);
  ASSERT_TRUE(wait_for_status(session, " candidates", at));
  ASSERT_TRUE(exited_with(session.wait_exit(300), 1));

  const Received received = split_status(session.output());
  EXPECT_EQ(received.written_over, "");
  EXPECT_NE(received.rest.find("\n" + said), std::string::npos);
  EXPECT_EQ(received.rest.find(said), received.rest.rfind(said));
  const std::string screen = screen_of(session.output());
  EXPECT_NE(screen.find("\n" + said), std::string::npos) << screen;
}

TEST(StatusLine, NoneInASearchOfLessThanASecond) {
  const std::string dialog = "\n\nc=1,c<200,c=c+1\n\n";
  const std::string piped = run_program(BOMBSIGHT_BINARY, dialog).out;
  PtySession session(BOMBSIGHT_BINARY);
  session.type(dialog);
  ASSERT_TRUE(exited_with(session.wait_exit(60), 0));
  EXPECT_EQ(session.output(), piped);
}

// Whatever reads a pipe may write to the same terminal at any moment, as tee does here.
TEST(StatusLine, NoneWhenStandardOutputIsAPipe) {
  const std::string piped = piped_own_steps();
  PtySession session("/bin/sh", false, {"-c", "'" BOMBSIGHT_BINARY "' --threads 1 | cat"});
  session.type(own_steps);
  ASSERT_TRUE(exited_with(session.wait_exit(300), 0));
  EXPECT_EQ(session.output(), piped);
}

TEST(StatusLine, AnEndlessSearchShowsItsCountAndTheBreakPromptStandsAlone) {
  PtySession session(BOMBSIGHT_BINARY);
  session.type(endless_empty);
  ASSERT_TRUE(session.wait_for(hit_break, 30));
  // Never a total: counting gives up, and the line shows how many have been tried.
  ASSERT_TRUE(wait_for_status(session, " candidates", 0));
  session.press_ctrl_c();
  ASSERT_TRUE(session.wait_for(question, 30));
  // Without echo, the answer leaves the prompt's line open: the status line must not come back
  // over it.
  session.type("c\n");
  EXPECT_FALSE(session.wait_for("\r", 2, session.output().size()));
  session.press_ctrl_c();
  ASSERT_TRUE(session.wait_for(question, 30, session.output().find(question) + 1));
  session.type("q\n");
  ASSERT_TRUE(exited_with(session.wait_exit(30), 0));

  const Received received = split_status(session.output());
  EXPECT_EQ(received.written_over, "");
  for (const std::string& drawn : received.drawn) {
    const std::optional<StatusRead> read = read_status(drawn);
    ASSERT_TRUE(read.has_value()) << drawn;
    EXPECT_FALSE(read->total.has_value()) << drawn;
  }
  // What the core size makes of the search is said on a line of its own, below the prompt that
  // an answer typed without echo leaves open.
  const std::string expected =
      "bombsight 1.0 - finds the best bombing steps for Core War\n\n"
      "Core size: [8000] \n"
      "bombsight: no bomb can score on a core of 200 cells: every bomb weighs 0 on a core under "
      "256 cells, so the ranking stays empty\n"
      "Target size: [100] "
      "Increment value or generator #1: "
      "   Offset value or generator #2: " +
      std::string(hit_break) + "The best so far:\n" + std::string(question) + "The best so far:\n" +
      std::string(question);
  EXPECT_EQ(received.rest, expected);
  EXPECT_EQ(screen_of(session.output()), expected);
}

TEST(StatusLine, BackAfterAnAnswerTypedAtTheTerminal) {
  PtySession session(BOMBSIGHT_BINARY, true);
  session.type(endless_empty);
  ASSERT_TRUE(wait_for_status(session, " candidates", 0));
  session.press_ctrl_c();
  ASSERT_TRUE(session.wait_for(question, 30));
  session.type("c\n");
  // The echoed answer ended the prompt's line, so the status line is drawn on the next.
  ASSERT_TRUE(session.wait_for(std::string(question) + "c\n", 30));
  const std::size_t answered = session.output().find(std::string(question) + "c\n");
  ASSERT_TRUE(wait_for_status(session, " candidates", answered));
  session.press_ctrl_c();
  ASSERT_TRUE(session.wait_for(question, 30, answered + 1));
  session.type("q\n");
  ASSERT_TRUE(exited_with(session.wait_exit(30), 0));

  const Received received = split_status(session.output());
  EXPECT_EQ(received.written_over, "");
  EXPECT_EQ(screen_of(session.output()), screen_of(received.rest));
  const std::string screen = screen_of(session.output());
  EXPECT_TRUE(screen.ends_with(std::string("The best so far:\n") + std::string(question) + "c\n" +
                               "The best so far:\n" + std::string(question) + "q\n"))
      << screen;
}

// Whether the status line is drawn for a terminal `width` columns wide, as its last row that is
// not blank, within a few seconds.
bool drawn_for_width(const TmuxSession& session, int width) {
  for (int tries = 0; tries < 200; ++tries) {
    std::string rows = session.rows();
    while (rows.ends_with('\n')) rows.pop_back();
    const std::string last = rows.substr(rows.rfind('\n') + 1);
    const std::size_t digits = std::min(last.find_first_not_of("0123456789"), last.size());
    const bool status_line = digits > 0 && last.substr(digits).starts_with("% |");
    if (status_line && last.size() < static_cast<std::size_t>(width)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The one child of process `parent`, or 0.
pid_t child_of(pid_t parent) {
  const std::string task = std::to_string(parent);
  std::ifstream children("/proc/" + task + "/task/" + task + "/children");
  pid_t child = 0;
  children >> child;
  return child;
}

// A terminal narrowed under the status line wraps it onto more rows, and widened again joins
// them: whatever the width did meanwhile, nothing of the line stays on the screen, which ends up
// holding what the run wrote, as it would without the line.
TEST(StatusLine, LeavesNothingWhenTheTerminalIsResized) {
  // Long enough to outlast the resizes on any machine.
  ProgramLimits limits;
  limits.timeout_seconds = 600;
  limits.arguments = one_thread;
  const std::string piped = run_program(BOMBSIGHT_BINARY, std::string(longer), limits).out;
  const TestFolder folder("bombsight_resized");
  const std::string dialog = folder.file("dialog.txt");
  {
    std::FILE* file = std::fopen(dialog.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(std::string(longer).c_str(), file);
    std::fclose(file);
  }
  // The dialog from a file, so that the terminal echoes nothing the pipe would not hold. The
  // program runs under a shell rather than in its place: tmux continues a pane's own process as
  // soon as it stops, but not that process's child.
  TmuxSession session("'" BOMBSIGHT_BINARY "' --threads 1 < '" + dialog + "'; exit $?", 100, 50);
  ASSERT_TRUE(session.wait_for(" candidates", 60)) << session.screen();
  // Each resize comes between two writes of the program, which is stopped meanwhile: what it
  // wrote before has been shown, and what it writes after is written for the new width. (A
  // terminal resized between the program's look at its width and its reading of what the program
  // wrote then cannot be told apart from one resized before the look.)
  const pid_t program = child_of(session.pid());
  ASSERT_GT(program, 0);
  for (const int width : {20, 33, 100, 16}) {
    ASSERT_EQ(kill(program, SIGSTOP), 0);
    for (std::string before = session.rows();;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const std::string after = session.rows();
      if (after == before) break;
      before = after;
    }
    session.resize(width);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(kill(program, SIGCONT), 0);
    EXPECT_TRUE(drawn_for_width(session, width)) << width << " columns:\n" << session.rows();
  }
  ASSERT_EQ(session.wait_exit(600), 0) << session.screen();
  // What the pane shows, its wrapped rows joined and trailing blanks dropped, against the pipe's
  // lines with the blanks of their columns dropped the same way.
  std::string expected;
  for (std::size_t at = 0; at < piped.size();) {
    std::size_t end = piped.find('\n', at);
    std::string line = piped.substr(at, end - at);
    while (line.ends_with(' ')) line.pop_back();
    expected += line + "\n";
    at = end == std::string::npos ? piped.size() : end + 1;
  }
  std::string screen = session.screen();
  // tmux's own line under a program that has ended.
  screen.erase(std::min(screen.size(), screen.find("\nPane is dead")));
  while (screen.ends_with('\n')) screen.pop_back();
  while (expected.ends_with('\n')) expected.pop_back();
  EXPECT_EQ(screen, expected);
}

}  // namespace
}  // namespace bombsight
