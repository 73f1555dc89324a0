// A search kept in a state file (--state), stopped in every way a search stops and continued by
// the same command: the continued runs together print what the uninterrupted run prints, and a
// file that cannot be continued is refused and left as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_program.h"

namespace bombsight {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view the_best = "The best:\n";

// A search with steps of their own whose candidates tell their place in the search: the first
// bomber's step a, then the second bomber's offset b (eight of them) and step c.
struct Search {
  int steps;  // values of a: 1 to steps
  int c_values = 166;

  std::string dialog() const {
    return "\n\na=1,a<" + std::to_string(steps + 1) +
           ",a=a+1\nb=0,b<8000,b=b+1000\nc=2,c<500,c=c+3\n\n";
  }
  // The place in the whole search of the candidate that a progress line shows.
  std::uint64_t index_of(const std::string& line) const {
    std::istringstream values(line);
    std::uint64_t a = 0, b = 0, c = 0;
    values >> a >> b >> c;
    return ((a - 1) * 8 + b / 1000) * static_cast<std::uint64_t>(c_values) + (c - 2) / 3;
  }
};

// What a run printed: the dialog up to "Hit ^C", its progress lines, and the final ranking.
struct Output {
  std::string head;
  std::vector<std::string> progress;
  std::string ranking;  // from "The best:" on; empty if the run did not get there

  explicit Output(const std::string& out) {
    const std::size_t start = out.find(hit_break);
    head = out.substr(0, start == std::string::npos ? out.size() : start + hit_break.size());
    if (start == std::string::npos) return;
    std::size_t at = start + hit_break.size();
    // Progress lines end at the final ranking or at a break's listing.
    const std::size_t ranked = out.find(the_best, at);
    const std::size_t end = std::min(ranked, out.find("The best so far:\n", at));
    for (std::size_t next; at < std::min(end, out.size()); at = next + 1) {
      next = out.find('\n', at);
      if (next == std::string::npos) break;
      progress.push_back(out.substr(at, next - at + 1));
    }
    if (ranked != std::string::npos) ranking = out.substr(ranked);
  }
};

// What a state file says of how far its search has come.
struct Saved {
  bool exists = false;
  bool complete = false;
  std::uint64_t candidates = 0;

  explicit Saved(const fs::path& path) {
    const std::string text = read_file(path);
    exists = !text.empty();
    complete = text.find("\nsearch complete\n") != std::string::npos;
    const std::size_t at = text.find("\ncandidates ");
    if (at != std::string::npos) candidates = std::stoull(text.substr(at + 12));
  }
};

// Runs with a state file; a search under the sanitizers on a busy machine takes its time.
ProgramLimits keeping(const std::string& state) {
  ProgramLimits limits;
  limits.arguments = {"--state", state};
  limits.timeout_seconds = 600;
  return limits;
}

// A folder of the test's own for its state files.
class StateTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "bombsight_state.XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
  }
  void TearDown() override { EXPECT_EQ(remove_folder(folder_), std::error_code()); }

  std::string file(const std::string& name = "run.state") const {
    return (folder_ / name).string();
  }

  fs::path folder_;
};

// The uninterrupted run of `search`, run once per test program.
const ProgramResult& uninterrupted(const Search& search) {
  static std::map<int, ProgramResult> runs;
  auto found = runs.find(search.steps);
  if (found == runs.end()) {
    ProgramLimits limits;
    limits.timeout_seconds = 600;
    found =
        runs.emplace(search.steps, run_program(BOMBSIGHT_BINARY, search.dialog(), limits)).first;
  }
  EXPECT_EQ(found->second.status, 0);
  return found->second;
}

// The uninterrupted run's progress lines for the candidates from `first` up to `end`.
std::vector<std::string> progress_between(const Search& search, std::uint64_t first,
                                          std::uint64_t end) {
  std::vector<std::string> lines;
  for (const std::string& line : Output(uninterrupted(search).out).progress) {
    const std::uint64_t index = search.index_of(line);
    if (index >= first && index < end) lines.push_back(line);
  }
  return lines;
}

// How a run of the search is stopped at a random moment, and how the program then ends: by the
// signal itself, or with `status`.
struct Stop {
  const char* name;
  int signal;
  int ended_by_signal;  // 0 when it ends with a status instead
  int status;
  bool on_wine;  // whether Wine can give the signal to a Windows program
};

// Stops the search at random moments, up to eight times, continuing it each time with the same
// command, and lets the last run finish. Each run prints the dialog as the first did and exactly
// the progress lines of the candidates it took; the one that finishes, the uninterrupted run's
// ranking.
void stop_and_continue(const Search& search, const Stop& stop, const std::string& state) {
  const Output whole(uninterrupted(search).out);
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> moment(0.05, 0.8);

  std::uint64_t taken = 0;
  bool finished = false;
  constexpr int stops = 8;
  for (int round = 0; round <= stops && !finished; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ProgramLimits limits = keeping(state);
    if (round < stops) {
      limits.interrupt_after_seconds = moment(random);
      limits.interrupt_signal = stop.signal;
    }
    const ProgramResult run = run_program(BOMBSIGHT_BINARY, search.dialog(), limits);
    const Output output(run.out);
    const Saved saved{fs::path(state)};
    finished = !output.ranking.empty() && run.status == 0 && run.signal == 0;
    // Before the search begins, the signal still ends the program as it always has.
    const bool searching = run.out.find(hit_break) != std::string::npos;
    if (!finished && !searching) {
      EXPECT_EQ(run.signal, stop.signal) << run.err;
    } else if (!finished && stop.ended_by_signal != 0) {
      EXPECT_EQ(run.signal, stop.ended_by_signal) << run.err;
    } else if (!finished) {
      EXPECT_EQ(run.status, stop.status) << run.err;
    }
    if (!saved.exists) {
      EXPECT_EQ(output.progress.size(), 0u);
      continue;
    }
    EXPECT_TRUE(whole.head.starts_with(output.head)) << output.head;
    const std::uint64_t end = saved.complete ? UINT64_MAX : saved.candidates;
    EXPECT_EQ(output.progress, progress_between(search, taken, end)) << "from " << taken;
    if (finished) {
      EXPECT_EQ(output.ranking, whole.ranking);
    }
    taken = end;
    finished = finished || saved.complete;
  }
  ASSERT_TRUE(finished);
  // A complete state prints its ranking again at once.
  const ProgramResult again = run_program(BOMBSIGHT_BINARY, search.dialog(), keeping(state));
  EXPECT_EQ(again.out, whole.head + whole.ranking);
  EXPECT_EQ(again.status, 0);
}

// Killed outright, the search goes on from its last periodic save: the progress lines from that
// point on come again, and the ranking is whole. The run is held still until a save is due, so
// that the next checkpoint saves it whatever the machine's speed.
void kill_after_a_periodic_save(const Search& search, const std::string& state) {
  enum class Phase { searching, held, saving, killed } phase = Phase::searching;
  std::chrono::steady_clock::time_point held_since;
  ProgramLimits limits = keeping(state);
  limits.while_running = [&](pid_t pid, const std::string& out) {
    const auto now = std::chrono::steady_clock::now();
    const Saved saved{fs::path(state)};
    if (phase == Phase::searching && out.find(hit_break) != std::string::npos) {
      kill(pid, SIGSTOP);
      held_since = now;
      phase = Phase::held;
    } else if (phase == Phase::held && now - held_since > std::chrono::seconds(6)) {
      kill(pid, SIGCONT);
      phase = Phase::saving;
    } else if (phase == Phase::saving && saved.candidates > 0) {
      kill(pid, SIGKILL);
      phase = Phase::killed;
    }
  };
  const ProgramResult killed = run_program(BOMBSIGHT_BINARY, search.dialog(), limits);
  ASSERT_EQ(killed.signal, SIGKILL) << "the search ended before its periodic save";
  const Saved saved{fs::path(state)};
  ASSERT_FALSE(saved.complete);
  // The killed run printed at least the progress lines up to the saved point.
  const std::vector<std::string> before = progress_between(search, 0, saved.candidates);
  const Output first(killed.out);
  ASSERT_GE(first.progress.size(), before.size());
  EXPECT_EQ(std::vector<std::string>(first.progress.begin(),
                                     first.progress.begin() + static_cast<long>(before.size())),
            before);

  const ProgramResult continued = run_program(BOMBSIGHT_BINARY, search.dialog(), keeping(state));
  EXPECT_EQ(continued.status, 0);
  const Output whole(uninterrupted(search).out);
  const Output output(continued.out);
  EXPECT_EQ(output.head, whole.head);
  EXPECT_EQ(output.progress, progress_between(search, saved.candidates, UINT64_MAX));
  EXPECT_EQ(output.ranking, whole.ranking);
  EXPECT_TRUE(continued.err.starts_with("bombsight: continuing the search saved in " + state +
                                        ": " + std::to_string(saved.candidates) +
                                        " candidates tried in "))
      << continued.err;
}

// One search, and one uninterrupted run of it, for every way of stopping it.
TEST_F(StateTest, StoppedInAnyWayAndContinuedItLosesNothing) {
  const Search search{200};
  const Stop stops[] = {
      {"Ctrl-C answered with end of input", SIGINT, 0, 0, true},
      {"SIGTERM", SIGTERM, SIGTERM, 0, false},
      {"SIGHUP", SIGHUP, SIGHUP, 0, false},
  };
  for (const Stop& stop : stops) {
    if (on_wine && !stop.on_wine) continue;
    SCOPED_TRACE(stop.name);
    stop_and_continue(search, stop, file(std::string(stop.name) + ".state"));
  }
}

TEST_F(StateTest, KilledAfterAPeriodicSaveItLosesNothingSinceTheSave) {
  if (on_wine) {
    GTEST_SKIP() << "holding a run with SIGSTOP until its periodic save is due is a Unix matter: "
                    "under Wine the hold did not keep the Windows program from finishing first";
  }
  kill_after_a_periodic_save(Search{200}, file("killed.state"));
}

// Killed as soon as it starts, long before its first periodic save, as a batch system or a lost
// connection kills a run, a search has left its state all the same, and the same command goes on
// from its start: a whole search and a slice alike.
TEST_F(StateTest, KilledAtItsStartItLeavesAStateToGoOnFrom) {
  if (on_wine) GTEST_SKIP() << "Wine gives a Windows program no kill signal to send at a moment";
  const Search search{200};
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // beside --state
    std::string continuing;              // the start of what the continued run says
  };
  const Case cases[] = {
      {"a whole search", {}, "bombsight: continuing the search saved in "},
      {"a slice", {"--slice", "2/3"}, "bombsight: continuing slice 2/3 of the search saved in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramLimits plain = keeping("");
    plain.arguments = c.arguments;
    const ProgramResult whole = run_program(BOMBSIGHT_BINARY, search.dialog(), plain);
    ASSERT_EQ(whole.status, 0) << whole.err;

    const std::string state = file(std::string(c.name) + ".state");
    ProgramLimits limits = keeping(state);
    limits.arguments.insert(limits.arguments.begin(), c.arguments.begin(), c.arguments.end());
    ProgramLimits killing = limits;
    killing.while_running = [](pid_t pid, const std::string& out) {
      if (out.find(hit_break) != std::string::npos) kill(pid, SIGKILL);
    };
    const ProgramResult killed = run_program(BOMBSIGHT_BINARY, search.dialog(), killing);
    ASSERT_EQ(killed.signal, SIGKILL) << "the search ended before it was killed";
    const Saved saved{fs::path(state)};
    ASSERT_TRUE(saved.exists);
    EXPECT_FALSE(saved.complete);
    EXPECT_EQ(saved.candidates, 0u);

    const ProgramResult continued = run_program(BOMBSIGHT_BINARY, search.dialog(), limits);
    EXPECT_EQ(continued.status, 0);
    EXPECT_EQ(continued.out, whole.out);
    EXPECT_TRUE(continued.err.starts_with(c.continuing + state + ": 0 candidates tried in 0 s"))
        << continued.err;
  }
}

// An input that is empty from the start stands for the saved answers, and a complete state shows
// its ranking at once.
TEST_F(StateTest, EmptyInputStandsForTheSavedAnswers) {
  const std::string state = file();
  const std::string dialog = "2000\n\nc=1,c<2000,c=c+1\n\n";
  const ProgramResult first = run_program(BOMBSIGHT_BINARY, dialog, keeping(state));
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.err, "");
  const Output whole(first.out);
  ASSERT_FALSE(whole.ranking.empty());
  for (const std::string& input : {std::string(), dialog}) {
    const ProgramResult again = run_program(BOMBSIGHT_BINARY, input, keeping(state));
    EXPECT_EQ(again.out, whole.head + whole.ranking);
    EXPECT_TRUE(again.err.starts_with("bombsight: the search saved in " + state +
                                      " is complete: 1999 candidates tried in "))
        << again.err;
    EXPECT_EQ(again.status, 0);
  }
}

TEST_F(StateTest, OtherAnswersAreRefusedAndTheStateKept) {
  const std::string state = file();
  ASSERT_EQ(run_program(BOMBSIGHT_BINARY, "\n\na=1,a<5,a=a+1\nb=0,b<9,b=b+3\na\n\n", keeping(state))
                .status,
            0);
  const std::string saved = read_file(state);
  const std::string refusal = "bombsight: the answers are not those saved in " + state + ": ";
  struct Case {
    std::string dialog;
    std::string difference;
  } cases[] = {
      {"4000\n\na=1,a<5,a=a+1\nb=0,b<9,b=b+3\na\n\n", "the core size is 4000, not 8000"},
      {"\n50\na=1,a<5,a=a+1\nb=0,b<9,b=b+3\na\n\n", "the target size is 50, not 100"},
      {"\n\na=1,a<6,a=a+1\nb=0,b<9,b=b+3\na\n\n",
       "generator #1's increment is \"a=1,a<6,a=a+1\", not \"a=1,a<5,a=a+1\""},
      {"\n\na=1,a<5,a=a+1\nb=0,b<9,b=b+2\na\n\n",
       "generator #2's offset is \"b=0,b<9,b=b+2\", not \"b=0,b<9,b=b+3\""},
      {"\n\na=1,a<5,a=a+1\nb=0,b<9,b=b+3\na+0\n\n",
       "generator #2's increment is \"a+0\", not \"a\""},
      {"\n\na=1,a<5,a=a+1\n\n", "the number of generators is 1, not 2"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = run_program(BOMBSIGHT_BINARY, c.dialog, keeping(state));
    EXPECT_EQ(run.err, refusal + c.difference + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_file(state), saved);
  }
  // Answers typed otherwise that give the same search are the saved ones.
  const ProgramResult same = run_program(
      BOMBSIGHT_BINARY, "8000\n100\na=1;a<5;a=a+1\nb=0,,b<9,b=b+3\na\n", keeping(state));
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_NE(same.out.find("The best:\n"), std::string::npos);
}

// A file that cannot be continued, or written, is said before the dialog, and left as it is.
TEST_F(StateTest, RefusesWhatItCannotContinue) {
  const std::string state = file("good.state");
  ASSERT_EQ(run_program(BOMBSIGHT_BINARY, "\n\n3044\n\n", keeping(state)).status, 0);
  const std::string good = read_file(state);
  std::string changed = good;
  changed[good.size() / 2] = static_cast<char>(changed[good.size() / 2] ^ 4);
  std::string newer = good;
  newer.replace(newer.find("version 1"), 9, "version 7");
  struct Case {
    std::string contents;
    std::string what;
  } cases[] = {
      {"", "is empty, not a bombsight state"},
      {"#!/bin/sh\n", "is not a bombsight state"},
      {good.substr(0, good.size() - 1), "is truncated"},
      {good.substr(0, good.size() / 2), "is truncated"},
      {changed, "is corrupted (its checksum does not match what it holds)"},
      {newer, "was saved by a newer bombsight (state version 7; this one reads versions up to 3)"},
  };
  for (const Case& c : cases) {
    const std::string bad = file("bad.state");
    std::ofstream(bad, std::ios::binary) << c.contents;
    const ProgramResult run = run_program(BOMBSIGHT_BINARY, "\n\n3044\n\n", keeping(bad));
    EXPECT_EQ(run.err, "bombsight: " + bad + " " + c.what + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_file(bad), c.contents);
  }

  // No such folder: nothing to continue, and nowhere to keep it.
  const std::string nowhere = file("no folder/run.state");
  const ProgramResult run = run_program(BOMBSIGHT_BINARY, "\n\n3044\n\n", keeping(nowhere));
  EXPECT_TRUE(run.err.starts_with("bombsight: cannot write " + nowhere + ": ")) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(fs::exists(nowhere));
}

// Without --state a stop signal ends the program at once, as it always has.
TEST_F(StateTest, WithoutAStateSigtermEndsTheProgramAsBefore) {
  if (on_wine) GTEST_SKIP() << "Wine gives a Windows program no SIGTERM";
  ProgramLimits limits;
  limits.interrupt_after_seconds = 0.3;
  limits.interrupt_signal = SIGTERM;
  const ProgramResult run = run_program(BOMBSIGHT_BINARY, "\n\na=1,1,a=a+1\n\n", limits);
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace bombsight
