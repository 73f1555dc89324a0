// bombsight.exe on a Windows console, as Wine draws one on a terminal: typed at through tmux and
// read back from the screen, since the console redraws rather than writes byte for byte. A Ctrl-C
// typed there reaches the program as a console Ctrl-C.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "tests/run_program.h"
#include "tests/tmux_session.h"

namespace bombsight {
namespace {

constexpr std::string_view hit_break = "Hit ^C to see the best so far";
constexpr std::string_view best_so_far = "The best so far:\n";
// The screen keeps no trailing blank.
constexpr std::string_view question = "(c)ontinue or (q)uit?";
// Wine gives the program a console of its own, as a double-click on bombsight.exe does, so every
// run that ends by itself asks for Enter first.
constexpr std::string_view hold = "Press Enter to close this window.";
// Wine can take a while to start, the first time above all.
constexpr double start_seconds = 120;

std::unique_ptr<TmuxSession> start_bombsight(std::initializer_list<std::string> arguments = {}) {
  std::string command = "env";
  for (const char* setting : wine_environment) command += std::string(" '") + setting + "'";
  command += " '" BOMBSIGHT_WINE "' '" BOMBSIGHT_BINARY "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  // Tall enough that a break early in a search is on the screen whole.
  auto session = std::make_unique<TmuxSession>(command, 160, 150);
  EXPECT_TRUE(session->wait_for("Core size: [8000]", start_seconds));
  return session;
}

void answer(TmuxSession& session, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) {
    if (!line.empty()) session.type(line);
    session.press("Enter");
  }
}

// Starts a search with `dialog` and waits for it to begin.
std::unique_ptr<TmuxSession> start_search(std::initializer_list<std::string_view> dialog) {
  auto session = start_bombsight();
  answer(*session, dialog);
  EXPECT_TRUE(session->wait_for(hit_break, start_seconds));
  return session;
}

// Presses Ctrl-C until the question shows `times` times: a break pressed while the previous
// prompt is still taking its answer is dropped.
bool break_until_asked(TmuxSession& session, int times) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    session.press("C-c");
    if (session.wait_for(question, 0.2 * (attempt + 1), times)) return true;
  }
  return false;
}

// Ends a run that is holding its console open; returns the program's exit status.
std::optional<int> close_window(TmuxSession& session) {
  EXPECT_TRUE(session.wait_for(hold, 300));
  session.press("Enter");
  return session.wait_exit(30);
}

// What the program writes with `dialog` piped in, standard output to a pipe.
std::string piped_output(std::initializer_list<std::string_view> dialog) {
  std::string piped;
  for (std::string_view line : dialog) piped += std::string(line) + "\n";
  ProgramLimits limits;
  limits.timeout_seconds = 300;
  return run_program(BOMBSIGHT_BINARY, piped, limits).out;
}

// The part of `text` after the last `heading`, up to the first empty line.
std::string section_after(const std::string& text, std::string_view heading) {
  std::size_t begin = text.rfind(heading);
  if (begin == std::string::npos) return "";
  begin += heading.size();
  std::size_t end = text.find("\n\n", begin);
  return text.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

TEST(WindowsConsole, CtrlCShowsTheBestSoFarWithinASecondAndQQuits) {
  auto session = start_search({"1000", "", "a=1,1,a=a+1", ""});
  ASSERT_TRUE(session->wait_for(" -> ", 30));
  session->press("C-c");
  ASSERT_TRUE(session->wait_for(question, 1));

  const std::string screen = session->screen();
  const std::size_t listing_at = screen.find(best_so_far);
  ASSERT_NE(listing_at, std::string::npos);
  // The listing of the moment, best first. Its rows are not compared with the progress lines
  // above it: Wine's console now and then drops characters of a line that it draws while a key
  // comes in (the pipe tests compare listings byte for byte).
  const std::string listing = section_after(screen, best_so_far);
  const int rows = occurrences(listing, " -> ");
  EXPECT_TRUE(rows >= 1 && rows <= 20) << screen;
  EXPECT_NE(listing.find(question), std::string::npos) << screen;

  answer(*session, {"q"});
  EXPECT_EQ(close_window(*session), 0);
}

TEST(WindowsConsole, ContinuingEndsWithTheUninterruptedRanking) {
  // Few new best lines over a few seconds of search: the break lands in the middle of it.
  const std::initializer_list<std::string_view> dialog = {
      "", "", "a=3000,a>1,a=a-2", "b=1,b<8000,b=b+50", "a*3", ""};
  const std::string uninterrupted = piped_output(dialog);
  ASSERT_TRUE(uninterrupted.find("The best:\n") != std::string::npos);

  auto session = start_search(dialog);
  session->press("C-c");
  ASSERT_TRUE(session->wait_for(question, 30));
  // Ctrl-C while the prompt waits must not end its reading as if the input had ended.
  session->press("C-c");
  answer(*session, {"c"});
  ASSERT_TRUE(session->wait_for(hold, 300));

  const std::string screen = session->screen();
  EXPECT_EQ(occurrences(screen, question), 1) << screen;
  EXPECT_EQ(section_after(screen, "The best:\n"), section_after(uninterrupted, "The best:\n"));
  EXPECT_EQ(close_window(*session), 0);
}

TEST(WindowsConsole, EveryCtrlCAsksAgain) {
  // A search that never ends and never finds a score above 0.
  auto session = start_search({"200", "", "a=1,1,a=a+1", ""});
  ASSERT_TRUE(break_until_asked(*session, 1));
  answer(*session, {"c"});
  ASSERT_TRUE(break_until_asked(*session, 2));
  answer(*session, {"q"});
  EXPECT_EQ(close_window(*session), 0);
}

// The status line, drawn on the console while a search of some seconds runs, leaves the screen as
// a run without it: the lines from the search's start on are a pipe's.
TEST(WindowsConsole, StatusLineShowsWhileTheSearchRunsAndLeavesNoTrace) {
  const std::initializer_list<std::string_view> dialog = {
      "", "", "a=3,a<8000,a=a+21", "b=0,b<8000,b=b+1600", "c=5,c<8000,c=c+21", ""};
  const std::string uninterrupted = piped_output(dialog);

  auto session = start_search(dialog);
  ASSERT_TRUE(session->wait_for(" of 725,805 candidates | ", 120)) << session->screen();
  ASSERT_TRUE(session->wait_for(hold, 300));
  const std::string screen = session->screen();
  EXPECT_EQ(screen.find(" candidates"), std::string::npos) << screen;
  const std::size_t from = screen.find(hit_break);
  const std::size_t to = screen.find(hold);
  ASSERT_NE(from, std::string::npos);
  EXPECT_EQ(screen.substr(from, to - from),
            uninterrupted.substr(uninterrupted.find(hit_break)) + "\n");
  EXPECT_EQ(close_window(*session), 0);
}

// The status line is erased before the break prompt and drawn again once the answer is typed.
TEST(WindowsConsole, StatusLineMakesWayForTheBreakPrompt) {
  auto session = start_search({"200", "", "a=1,1,a=a+1", ""});
  ASSERT_TRUE(session->wait_for(" candidates", 60)) << session->screen();
  ASSERT_TRUE(break_until_asked(*session, 1));
  std::string screen = session->screen();
  EXPECT_EQ(screen.find(" candidates"), std::string::npos) << screen;
  answer(*session, {"c"});
  ASSERT_TRUE(session->wait_for(" candidates", 30)) << session->screen();
  ASSERT_TRUE(break_until_asked(*session, 2));
  screen = session->screen();
  EXPECT_EQ(screen.find(" candidates"), std::string::npos) << screen;
  answer(*session, {"q"});
  EXPECT_EQ(close_window(*session), 0);
  screen = session->screen();
  EXPECT_NE(
      screen.find(std::string(hit_break) + "\n" + std::string(best_so_far) + std::string(question) +
                  " c\n" + std::string(best_so_far) + std::string(question) + " q\n"),
      std::string::npos)
      << screen;
}

// A run that waits for Enter once its search is over holds its state no longer: another run on
// it starts at once.
TEST(WindowsConsole, TheLockGoesBeforeTheWindowWaitsForEnter) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("windows_console_test." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string state = (folder / "run.state").string();
  auto session = start_bombsight({"--state", state});
  answer(*session, {"", "", "3044", ""});
  ASSERT_TRUE(session->wait_for(hold, 60)) << session->screen();
  EXPECT_FALSE(std::filesystem::exists(state + ".lock"));
  const ProgramResult next =
      run_program(BOMBSIGHT_BINARY, "\n\n3044\n\n", with_arguments({"--state", state}));
  EXPECT_NE(next.err.find(" is complete: "), std::string::npos) << next.err;
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(close_window(*session), 0);
  EXPECT_EQ(remove_folder(folder), std::error_code());
}

TEST(WindowsConsole, CtrlCDuringTheDialogEndsTheProgram) {
  auto session = start_bombsight();
  session->press("C-c");
  ASSERT_TRUE(session->wait_exit(30).has_value());
  const std::string screen = session->screen();
  EXPECT_EQ(screen.find("Target size"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(hold), std::string::npos) << screen;
}

}  // namespace
}  // namespace bombsight
