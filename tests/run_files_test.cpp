// The files a run is given: what their names lead to is written (links followed, streams written
// into) or refused before the dialog, one file is never given two roles, one run works on a state
// at a time, and a merge believes only what it can check of the slices.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/run_program.h"

namespace bombsight {
namespace {

namespace fs = std::filesystem;

// One candidate: a run of it is over at once, with a ranking and a page.
const std::string one_candidate = "\n\n3044\n\n";
// Two bombers, 40,000 candidates: slices of it hold a few hundred arrivals.
const std::string two_bombers = "\n\na=1,a<200,a=a+1\nb=0,b<200,b=b+1\na\n";

// The CRC-32 of zip and PNG, which a state's checksum lines hold: ten lines, as a forger finds it.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t c = 0xffffffffu;
  for (const char byte : bytes) {
    c ^= static_cast<unsigned char>(byte);
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

// Every checksum line of a state made again to match what comes before it, as a forger would.
std::string resealed(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("checksum ")) {
      char checksum[32];
      std::snprintf(checksum, sizeof checksum, "checksum %08x", static_cast<unsigned>(crc32(out)));
      line = checksum;
    }
    out += line + "\n";
  }
  return out;
}

// The number of the first line of `text` that starts with `start`, from 1.
std::uint64_t line_of(const std::string& text, const std::string& start) {
  const std::size_t at = text.find("\n" + start);
  return static_cast<std::uint64_t>(std::count(text.begin(), text.begin() + at + 1, '\n')) + 1;
}

// `text` with its line number `number` (from 1) replaced.
std::string with_line(const std::string& text, std::uint64_t number, const std::string& line) {
  std::size_t start = 0;
  for (std::uint64_t n = 1; n < number; ++n) start = text.find('\n', start) + 1;
  const std::size_t end = text.find('\n', start);
  return text.substr(0, start) + line + text.substr(end);
}

std::string line_at(const std::string& text, std::uint64_t number) {
  std::size_t start = 0;
  for (std::uint64_t n = 1; n < number; ++n) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

class RunFiles : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "bombsight_files.XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
    fs::create_directory(folder_ / "real");
    fs::create_directory(folder_ / "sub");
  }
  void TearDown() override { EXPECT_EQ(remove_folder(folder_), std::error_code()); }

  std::string file(const std::string& name) const { return (folder_ / name).string(); }

  ProgramResult run(const std::string& dialog, std::vector<std::string> arguments) const {
    return run_program(BOMBSIGHT_BINARY, dialog, with_arguments(std::move(arguments)));
  }

  // Limits for a run with `arguments` in the test's folder, where relative names lead.
  ProgramLimits in_folder(std::vector<std::string> arguments) const {
    ProgramLimits limits = with_arguments(std::move(arguments));
    limits.working_folder = folder_.string();
    return limits;
  }

  fs::path folder_;
};

// Everything the folder holds, so that a lock or a temporary file left behind shows.
std::string listing_of(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += name + " ";
  return listing;
}

// A state is the player's file wherever its name leads; anything but a regular file is refused at
// once, unread, before the dialog.
TEST_F(RunFiles, StateNames) {
  if (on_wine) GTEST_SKIP() << "links, FIFOs and device nodes are the POSIX build's";
  fs::create_symlink("real/linked.state", file("dangling.state"));
  ASSERT_EQ(mkfifo(file("fifo").c_str(), 0600), 0);
  const bool devices = mknod(file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const struct {
    std::string name;
    std::string error;  // empty: the run ends with status 0
  } cases[] = {
      {"dangling.state", ""},
      {"fifo", "cannot keep the search in " + file("fifo") + ": it is not a regular file"},
      {"null", "cannot keep the search in " + file("null") + ": it is not a regular file"},
      {"real", "cannot keep the search in " + file("real") + ": Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == "null" && !devices) continue;
    const fs::file_type type = fs::symlink_status(file(c.name)).type();
    const ProgramResult result = run(one_candidate, {"--state", file(c.name)});
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(fs::symlink_status(file(c.name)).type(), type);
    if (c.error.empty()) {
      EXPECT_EQ(result.status, 0) << result.err;
      continue;
    }
    EXPECT_EQ(result.err, "bombsight: " + c.error + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
  }
  // The link's target holds the state: run with the target's name, the search is found complete.
  EXPECT_TRUE(read_file(file("real/linked.state")).starts_with("bombsight state\n"));
  const ProgramResult again = run(one_candidate, {"--state", file("real/linked.state")});
  EXPECT_NE(again.err.find("is complete"), std::string::npos) << again.err;
  EXPECT_EQ(fs::directory_iterator(folder_ / "real")->path().filename(), "linked.state");
}

// A report's name leads to a file replaced whole, or to a stream written into: never replaced.
TEST_F(RunFiles, ReportNames) {
  if (on_wine) GTEST_SKIP() << "links, FIFOs and device nodes are the POSIX build's";
  write_file(file("real/old.html"), "old");
  fs::create_symlink("real/old.html", file("link.html"));
  fs::create_symlink("real/new.html", file("dangling.html"));
  // What /dev/stdout is, without going near /dev.
  fs::create_symlink("/proc/self/fd/1", file("stdout.html"));
  ASSERT_EQ(mkfifo(file("fifo").c_str(), 0600), 0);
  const bool devices = mknod(file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const struct {
    std::string name;
    std::string page_in;  // the file that holds the page afterwards; empty: none
    std::string error;
  } cases[] = {
      {"link.html", "real/old.html", ""},
      {"dangling.html", "real/new.html", ""},
      {"stdout.html", "", ""},
      {"fifo", "", ""},
      {"null", "", ""},
      {"real", "", "cannot write the report '" + file("real") + "': Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == "null" && !devices) continue;
    const fs::file_type type = fs::symlink_status(file(c.name)).type();
    std::string through_fifo;
    std::thread reader;
    if (c.name == "fifo") reader = std::thread([&] { through_fifo = read_file(file("fifo")); });
    const ProgramResult result = run(one_candidate, {"--report", file(c.name)});
    if (reader.joinable()) reader.join();
    EXPECT_EQ(fs::symlink_status(file(c.name)).type(), type);
    if (!c.error.empty()) {
      EXPECT_EQ(result.err, "bombsight: " + c.error + "\n");
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.status, 1);
      continue;
    }
    EXPECT_EQ(result.status, 0) << result.err;
    if (!c.page_in.empty()) {
      EXPECT_TRUE(read_file(file(c.page_in)).starts_with("<!DOCTYPE html>"));
    }
    if (c.name == "fifo") {
      EXPECT_TRUE(through_fifo.starts_with("<!DOCTYPE html>"));
    }
    // On standard output, the page comes after the listing.
    const std::size_t page = result.out.find("<!DOCTYPE html>");
    EXPECT_EQ(page != std::string::npos, c.name == "stdout.html");
    if (page != std::string::npos) {
      EXPECT_LT(result.out.find("The best:\n"), page);
    }
  }
  EXPECT_EQ(read_file(file("real/old.html")).substr(0, 15), "<!DOCTYPE html>");
}

// Two roles that name one place, however it is spelled and whether or not its file exists yet, are
// refused before anything is read or written: a page must never take the place of a state or of
// its lock.
TEST_F(RunFiles, OneFileOneRole) {
  ASSERT_EQ(run(two_bombers, {"--slice", "1/2", "--state", file("m1.state")}).status, 0);
  ASSERT_EQ(run(two_bombers, {"--slice", "2/2", "--state", file("m2.state")}).status, 0);
  const std::string m1 = read_file(file("m1.state"));
  const std::string same = "' are the same file\nTry 'bombsight --help'.\n";
  struct Case {
    std::vector<std::string> arguments;  // run in the test's folder
    std::string err;
  };
  std::vector<Case> cases = {
      {{"--state", "new.state", "--report", "./new.state"},
       "bombsight: --report './new.state' and --state 'new.state" + same},
      {{"--state", file("new.state"), "--report", "new.state"},
       "bombsight: --report 'new.state' and --state '" + file("new.state") + same},
      {{"--state", "sub/../new.state", "--report", file("new.state")},
       "bombsight: --report '" + file("new.state") + "' and --state 'sub/../new.state" + same},
      {{"--state", "m1.state", "--report", file("sub/../m1.state")},
       "bombsight: --report '" + file("sub/../m1.state") + "' and --state 'm1.state" + same},
      {{"--state", "new.state", "--report", "new.state.lock"},
       "bombsight: --report 'new.state.lock' and the lock file of --state 'new.state" + same},
      {{"--state", "./m1.state", "--report", "sub/../m1.state.lock"},
       "bombsight: --report 'sub/../m1.state.lock' and the lock file of --state './m1.state" +
           same},
      {{"--report", "sub/../m1.state", "--merge", "m2.state", "m1.state"},
       "bombsight: --report 'sub/../m1.state' and --merge 'm1.state" + same},
      {{"--merge", "m1.state", "m2.state", file("m1.state")},
       "bombsight: --merge 'm1.state' and --merge '" + file("m1.state") + same},
  };
  if (!on_wine) {
    fs::create_symlink("m1.state", file("link.html"));
    fs::create_symlink("real", file("folder link"));
    cases.push_back({{"--state", "m1.state", "--report", "link.html"},
                     "bombsight: --report 'link.html' and --state 'm1.state" + same});
    cases.push_back(
        {{"--state", "folder link/new.state", "--report", "real/new.state"},
         "bombsight: --report 'real/new.state' and --state 'folder link/new.state" + same});
    cases.push_back({{"--state", "real/new.state", "--report", "folder link/new.state.lock"},
                     "bombsight: --report 'folder link/new.state.lock' and the lock file of "
                     "--state 'real/new.state" +
                         same});
  } else {
    // As Windows reads names: in any case, trailing dots and blanks dropped.
    cases.push_back({{"--state", "sub\\s.state", "--report", "SUB\\S.STATE"},
                     "bombsight: --report 'SUB\\S.STATE' and --state 'sub\\s.state" + same});
    cases.push_back({{"--state", "sub\\s.state", "--report", "sub\\s.state."},
                     "bombsight: --report 'sub\\s.state.' and --state 'sub\\s.state" + same});
    cases.push_back({{"--state", "sub\\s.state. ", "--report", "Sub\\s.state.LOCK"},
                     "bombsight: --report 'Sub\\s.state.LOCK' and the lock file of --state "
                     "'sub\\s.state. " +
                         same});
    // The same place by its name in full, after \\?\ on Wine's drive Z:, which is /.
    std::string full = "\\\\?\\Z:" + file("sub/s.state");
    std::replace(full.begin(), full.end(), '/', '\\');
    cases.push_back({{"--state", "sub\\s.state", "--report", full},
                     "bombsight: --report '" + full + "' and --state 'sub\\s.state" + same});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const ProgramResult refused =
        run_program(BOMBSIGHT_BINARY, two_bombers, in_folder(c.arguments));
    EXPECT_EQ(refused.err, c.err);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.status, 2);
  }
  EXPECT_EQ(read_file(file("m1.state")), m1);
  // Nothing was written: no state, no lock, no page.
  for (const std::string name : {"new.state", "new.state.lock", "m1.state.lock", "real/new.state",
                                 "real/new.state.lock", "sub/s.state"}) {
    EXPECT_FALSE(fs::exists(file(name))) << name;
  }
}

// A second run on a state that a run works on is refused at once, however it names the state, and
// leaves it to the first.
TEST_F(RunFiles, OneRunPerState) {
  const std::string state = "same.state";
  // Far longer than the test, stopped once the second runs have been refused; under Wine, where no
  // signal reaches the Windows program, long enough for them to start and end, and no more.
  const std::string long_search =
      on_wine ? "\n\na=1,a<1200,a=a+1\nb=0,b<8000,b=b+1000\nc=2,c<500,c=c+3\n\n"
              : "\n\na=1,a<8000,a=a+1\nb=0,b<8000,b=b+1000\nc=2,c<500,c=c+3\n\n";
  std::vector<std::string> spellings = {state, "./" + state, file(state), "sub/../" + state};
  if (on_wine) spellings.insert(spellings.end(), {"SAME.STATE", "same.state.", "Same.State ."});
  std::vector<ProgramResult> seconds;
  ProgramLimits first = in_folder({"--state", state});
  // On a few threads, so that its length under Wine does not shrink with the machine's cores.
  if (on_wine) first.arguments.insert(first.arguments.end(), {"--threads", "4"});
  first.while_running = [&](pid_t pid, const std::string& out) {
    // Under Wine its lines end in CR LF until it has ended.
    if (!seconds.empty() || out.find("Hit ^C") == std::string::npos) return;
    for (const std::string& name : spellings) {
      seconds.push_back(run_program(BOMBSIGHT_BINARY, long_search, in_folder({"--state", name})));
    }
    if (!on_wine) kill(pid, SIGTERM);
  };
  run_program(BOMBSIGHT_BINARY, long_search, first);
  ASSERT_EQ(seconds.size(), spellings.size());
  for (std::size_t s = 0; s < spellings.size(); ++s) {
    SCOPED_TRACE(spellings[s]);
    EXPECT_EQ(seconds[s].err,
              "bombsight: the search kept in " + spellings[s] + " is running already\n");
    EXPECT_EQ(seconds[s].out, "");
    EXPECT_EQ(seconds[s].status, 1);
  }
  // Its lock went with it, however it ended: the next run starts.
  ProgramLimits next = in_folder({"--state", state});
  next.timeout_seconds = 1;
  const ProgramResult third = run_program(BOMBSIGHT_BINARY, long_search, next);
  EXPECT_NE(third.out.find(hit_break), std::string::npos) << third.err;
  EXPECT_EQ(third.err.find("running already"), std::string::npos) << third.err;
}

// Names beyond ASCII reach the file system as typed, in both roles and in folders: the same
// command finds its state again, and every message shows the name as typed.
TEST_F(RunFiles, NamesBeyondAscii) {
  const std::string slash = on_wine ? "\\" : "/";
  fs::create_directory(file("Spiele Übung"));
  fs::create_directory(file("Игры"));
  const struct {
    std::string state;
    std::string report;
  } cases[] = {
      {"zustand-ä.state", "bäst.html"},
      {"Spiele Übung" + slash + "run.state", "Spiele Übung" + slash + "bäst.html"},
      {"Игры" + slash + "игра.state", "Игры" + slash + "лучшие.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const ProgramLimits limits = in_folder({"--state", c.state, "--report", c.report});
    const ProgramResult first = run_program(BOMBSIGHT_BINARY, one_candidate, limits);
    EXPECT_EQ(first.status, 0) << first.err;
    // Where the test finds them: Windows' folders are separated by backslashes.
    const auto found = [&](std::string name) {
      std::replace(name.begin(), name.end(), '\\', '/');
      return file(name);
    };
    const std::string state = found(c.state);
    const std::string report = found(c.report);
    EXPECT_TRUE(read_file(state).starts_with("bombsight state\n"));
    EXPECT_TRUE(read_file(report).starts_with("<!DOCTYPE html>"));
    const ProgramResult again = run_program(BOMBSIGHT_BINARY, one_candidate, limits);
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.err.starts_with("bombsight: the search saved in " + c.state +
                                      " is complete: 1 candidates tried in "))
        << again.err;
  }
  EXPECT_EQ(listing_of(folder_), "Spiele Übung bäst.html real sub zustand-ä.state Игры ");
}

// A signal that ends a run leaves neither the lock nor a temporary file: in the dialog, where no
// hook has taken the signals yet, and in the search, which saves first.
TEST_F(RunFiles, ASignalLeavesNoLockBehind) {
  if (on_wine) GTEST_SKIP() << "a signal cannot reach a Windows program under Wine";
  const std::string long_search = "\n\na=1,a<8000,a=a+1\nb=0,b<8000,b=b+1000\nc=2,c<500,c=c+3\n\n";
  const struct {
    int signal;
    bool in_dialog;
    std::string left;  // in the folder afterwards
  } cases[] = {
      {SIGTERM, true, "real run.txt sub "},
      {SIGHUP, true, "real run.txt sub "},
      {SIGINT, true, "real run.txt sub "},
      {SIGTERM, false, "real run.state run.txt sub "},
      {SIGHUP, false, "real run.state run.txt sub "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal) + (c.in_dialog ? " in the dialog" : " in the search"));
    write_file(file("run.txt"), "");
    fs::remove(file("run.state"));
    ProgramLimits limits = with_arguments({"--state", file("run.state")});
    // The dialog waits for the target size.
    limits.input_stays_open = c.in_dialog;
    bool sent = false;
    limits.while_running = [&](pid_t pid, const std::string& out) {
      const bool there = out.find(c.in_dialog ? "Target size" : "Hit ^C") != std::string::npos;
      if (sent || !there || !fs::exists(file("run.state.lock"))) return;
      kill(pid, c.signal);
      sent = true;
    };
    const ProgramResult ended =
        run_program(BOMBSIGHT_BINARY, c.in_dialog ? "\n" : long_search, limits);
    EXPECT_TRUE(sent);
    EXPECT_EQ(ended.signal, c.signal) << ended.err;
    EXPECT_EQ(listing_of(folder_), c.left);
  }
}

// A report into a FIFO that nobody reads waits for a reader until the break key or a stop signal
// says to give up; a FIFO given to the merge is refused unread.
TEST_F(RunFiles, AFifoWithoutReaderHoldsNothing) {
  if (on_wine) GTEST_SKIP() << "FIFOs and signals are the POSIX build's";
  ASSERT_EQ(mkfifo(file("fifo").c_str(), 0600), 0);
  const struct {
    int signal;
    bool keep_state;
    int status;  // -1: ended by the signal
    std::string err;
  } cases[] = {
      {SIGINT, false, 1,
       "bombsight: cannot write the report '" + file("fifo") + "': nothing came to read it\n"},
      {SIGTERM, true, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    std::vector<std::string> arguments = {"--report", file("fifo")};
    if (c.keep_state) {
      arguments.insert(arguments.end(), {"--state", file("run.state")});
    }
    ProgramLimits limits = with_arguments(arguments);
    bool sent = false;
    limits.while_running = [&](pid_t pid, const std::string& out) {
      // Whether before the page's open or during it, the signal gives the wait up.
      if (sent || out.find("The best:\n3044") == std::string::npos) return;
      kill(pid, c.signal);
      sent = true;
    };
    const ProgramResult ended = run_program(BOMBSIGHT_BINARY, one_candidate, limits);
    EXPECT_FALSE(ended.timed_out);
    EXPECT_EQ(ended.status, c.status);
    EXPECT_EQ(ended.signal, c.status < 0 ? c.signal : 0);
    EXPECT_EQ(ended.err, c.err);
    EXPECT_FALSE(fs::exists(file("run.state.lock")));
  }
  ASSERT_EQ(run(one_candidate, {"--slice", "1/1", "--state", file("s1.state")}).status, 0);
  const ProgramResult merged = run("", {"--merge", file("fifo"), file("s1.state")});
  EXPECT_EQ(merged.err, "bombsight: cannot merge: cannot read " + file("fifo") +
                            ": it is not a regular file\n");
  EXPECT_EQ(merged.status, 1);
}

// Slices that say what their search would not have printed are refused, whatever their checksums.
TEST_F(RunFiles, ForgedMergesAreRefused) {
  std::vector<std::string> slices;
  std::vector<std::string> honest;
  for (int k = 1; k <= 3; ++k) {
    slices.push_back(file("s" + std::to_string(k) + ".state"));
    ASSERT_EQ(
        run(two_bombers, {"--slice", std::to_string(k) + "/3", "--state", slices.back()}).status,
        0);
    honest.push_back(read_file(slices.back()));
  }
  const ProgramResult whole = run(two_bombers, {});
  const ProgramResult merged = run("", {"--merge", slices[2], slices[0], slices[1]});
  EXPECT_EQ(merged.out, whole.out.substr(whole.out.find(hit_break) + hit_break.size()));

  // The first best, its arrival, and the two arrivals before that one.
  const std::string& first_slice = honest[0];
  const std::uint64_t best = line_of(first_slice, "best ");
  const std::string best_line = line_at(first_slice, best);
  const std::string row = best_line.substr(5);
  const std::uint64_t arrival =
      line_of(first_slice, "arrival " + row.substr(0, row.find(" pairs")));
  const auto with_score = [](const std::string& line,
                             const std::function<long long(long long)>& to) {
    const std::size_t at = line.find("score ") + 6;
    const std::size_t end = line.find(' ', at);
    return line.substr(0, at) + std::to_string(to(std::stoll(line.substr(at, end - at)))) +
           line.substr(end);
  };
  const auto raised = [](long long score) { return score + 1000; };
  const auto pairs_of = [](const std::string& line) { return line.substr(line.find(" pairs")); };
  const auto without_pairs = [](const std::string& line) {
    return line.substr(0, line.find(" pairs"));
  };
  const std::string first = line_at(first_slice, arrival - 2);
  const std::string second = line_at(first_slice, arrival - 1);
  // The first arrival, which later ones push out of the ranking.
  const std::uint64_t earliest = line_of(first_slice, "arrival ");
  // The line of a slice's last count of candidates tried, which every complete slice gives as the
  // whole search's, 39,800.
  const auto candidates_line = [](const std::string& text) {
    const auto last = text.begin() + static_cast<std::ptrdiff_t>(text.rfind("\ncandidates "));
    return static_cast<std::uint64_t>(std::count(text.begin(), last, '\n')) + 2;
  };
  const std::uint64_t total_line = candidates_line(first_slice);
  const auto with_total = [&](const std::string& text, std::uint64_t candidates) {
    return with_line(text, candidates_line(text), "candidates " + std::to_string(candidates));
  };
  const struct {
    std::string name;
    std::function<std::string(const std::string&)> forge;  // of each slice's text
    bool every_slice;
    std::string error;
  } cases[] = {
      {"a score raised, in its arrival and its best",
       [&](const std::string& text) {
         return with_line(with_line(text, arrival, with_score(line_at(text, arrival), raised)),
                          best, with_score(best_line, raised));
       },
       false, slices[0] + " line " + std::to_string(arrival) + ": an arrival scored "},
      {"an arrival that no longer ranks, its score lowered to 1",
       [&](const std::string& text) {
         return with_line(text, earliest,
                          with_score(line_at(text, earliest), [](long long) { return 1; }));
       },
       false,
       slices[0] + " line " + std::to_string(earliest) +
           ": an arrival scored 1, where its pairs score "},
      {"pairs swapped between two arrivals",
       [&](const std::string& text) {
         return with_line(with_line(text, arrival - 2, without_pairs(first) + pairs_of(second)),
                          arrival - 1, without_pairs(second) + pairs_of(first));
       },
       false,
       slices[0] + " line " + std::to_string(arrival - 2) +
           ": an arrival whose pairs are not those of candidate "},
      {"a best that is not among the arrivals",
       [&](const std::string& text) {
         return with_line(text, best, without_pairs(best_line) + pairs_of(first));
       },
       false,
       slices[0] + " line " + std::to_string(best) + ": a best that its arrivals do not give"},
      {"a best left out",
       [&](const std::string& text) {
         const std::size_t last = text.rfind("\nbest ") + 1;
         return text.substr(0, last) + text.substr(text.find('\n', last) + 1);
       },
       false, slices[0] + " line "},
      {"more candidates than the search has, in every slice",
       [&](const std::string& text) { return with_total(text, 50000); }, true,
       slices[0] + " line " + std::to_string(total_line) +
           ": 50000 candidates tried, of a search that has 39800"},
      {"fewer candidates than the search has, in every slice",
       [&](const std::string& text) { return with_total(text, 39799); }, true,
       slices[0] + " line " + std::to_string(total_line) +
           ": 39799 candidates tried, of a search that has more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t k = 0; k < slices.size(); ++k) {
      if (k > 0 && !c.every_slice) continue;
      const std::string forged = c.forge(honest[k]);
      ASSERT_NE(forged, honest[k]);
      write_file(slices[k], resealed(forged));
    }
    const ProgramResult forged = run("", {"--merge", slices[0], slices[1], slices[2]});
    EXPECT_TRUE(forged.err.starts_with("bombsight: cannot merge: " + c.error)) << forged.err;
    EXPECT_EQ(forged.err.find('\n'), forged.err.size() - 1);
    EXPECT_EQ(forged.out, "");
    EXPECT_EQ(forged.status, 1);
    for (std::size_t k = 0; k < slices.size(); ++k) write_file(slices[k], honest[k]);
  }
}

// A slice whose score keeps rising, stopped, continued and merged: the merge prints what the whole
// search prints.
TEST_F(RunFiles, ARisingSliceContinuedAndMerged) {
  if (on_wine) GTEST_SKIP() << "a stop signal cannot reach a Windows program under Wine";
  const std::string rising = "10000000\n10000000\n1\no=2,o<60000,o=o+1\n10000000\n";
  const ProgramResult whole = run(rising, {});
  ASSERT_EQ(whole.status, 0);
  std::vector<std::string> slices;
  for (int k = 1; k <= 2; ++k) {
    slices.push_back(file("r" + std::to_string(k) + ".state"));
    ProgramLimits stopped =
        with_arguments({"--slice", std::to_string(k) + "/2", "--state", slices.back()});
    stopped.interrupt_signal = SIGTERM;
    stopped.interrupt_after_seconds = 0.3;
    run_program(BOMBSIGHT_BINARY, rising, stopped);
    const ProgramResult rest =
        run(rising, {"--slice", std::to_string(k) + "/2", "--state", slices.back()});
    EXPECT_EQ(rest.status, 0) << rest.err;
  }
  const ProgramResult merged = run("", {"--merge", slices[0], slices[1]});
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, whole.out.substr(whole.out.find(hit_break) + hit_break.size()));
}

// A slice whose state fills its disk: the save that fails says so once, the search goes on, with
// the output of a run that keeps no state, and ends with status 1. The disk is a tmpfs of 1 MB in
// a mount namespace of the test's own, where the system allows one.
TEST_F(RunFiles, ASaveThatKeepsFailingIsSaidOnce) {
  if (on_wine) GTEST_SKIP() << "the disk is a Linux tmpfs";
  const std::string unshare = "/usr/bin/unshare";
  const std::vector<std::string> mount_namespace = {"--user", "--map-root-user", "--mount", "sh",
                                                    "-c"};
  const auto in_namespace = [&](const std::string& command) {
    std::vector<std::string> arguments = mount_namespace;
    arguments.push_back(command);
    return with_arguments(arguments);
  };
  const std::string disk = file("disk");
  fs::create_directory(disk);
  const std::string mount = "mount -t tmpfs -o size=1m tmpfs '" + disk + "'";
  if (!fs::exists(unshare) || run_program(unshare, "", in_namespace(mount)).status != 0) {
    GTEST_SKIP() << "no mount namespace of the test's own";
  }
  // Every candidate enters the ranking: 40,000 arrivals, some 3 MB of state.
  const std::string rising = "10000000\n10000000\n1\no=2,o<80000,o=o+1\n10000000\n";
  const ProgramResult plain = run(rising, {"--slice", "1/2"});
  ASSERT_EQ(plain.status, 0);
  const std::string state = disk + "/slice.state";
  const ProgramResult full = run_program(unshare, rising,
                                         in_namespace(mount + " && exec '" + BOMBSIGHT_BINARY +
                                                      "' --slice 1/2 --state '" + state + "'"));
  EXPECT_FALSE(full.timed_out);
  EXPECT_EQ(full.err,
            "bombsight: cannot save the search in " + state + ": No space left on device\n");
  EXPECT_EQ(full.out, plain.out);
  EXPECT_EQ(full.status, 1);
}

}  // namespace
}  // namespace bombsight
