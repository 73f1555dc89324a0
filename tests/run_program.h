#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace bombsight {

// What a finished run of a program left behind.
struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 if a signal ended it
  int signal = 0;   // the signal that ended it, if any
  bool timed_out = false;
};

// How a program is run. Times count from its first output, so that a slow start (Wine's) counts
// for nothing; a program that writes nothing at all is given start_seconds more.
struct ProgramLimits {
  double timeout_seconds = 60;
  double start_seconds = 60;
  rlim_t data_size = RLIM_INFINITY;      // limits the memory it can allocate
  std::vector<std::string> environment;  // NAME=value settings added for the run
  double interrupt_after_seconds = 0;  // sends interrupt_signal this long after the start, if not 0
  int interrupt_signal = SIGINT;
  // Called a few times a second while the program runs, with its process id and its standard
  // output so far: to stop, continue or kill it as a test needs.
  std::function<void(pid_t, const std::string&)> while_running;
  std::string output_file;             // standard output goes there instead of being read
  bool output_unread = false;          // standard output is a pipe whose reader has gone
  bool keep_line_ends = false;         // no CR LF of a Windows program is read as LF
  std::vector<std::string> arguments;  // its command line after the program's name
  std::string working_folder;          // where it runs, if not where the test does
  bool input_stays_open = false;       // its standard input does not end after `input`
};

// Limits for a run of the program with `arguments` that may take minutes: a search under the
// sanitizers on a busy machine takes its time.
inline ProgramLimits with_arguments(std::vector<std::string> arguments) {
  ProgramLimits limits;
  limits.arguments = std::move(arguments);
  limits.timeout_seconds = 600;
  return limits;
}

// Runs `path` with `input` on its standard input and collects its standard output and error. A run
// that outlives the timeout is killed. Where the tests drive a Windows build, the program runs
// under Wine, and the lines it ends in CR LF read as ending in LF.
ProgramResult run_program(const std::string& path, const std::string& input,
                          const ProgramLimits& limits = {});

// What every run of the program prints once its dialog is answered and its search starts.
inline constexpr std::string_view hit_break = "Hit ^C to see the best so far\n";

// The whole file at `path`, byte for byte; empty if there is none.
std::string read_file(const std::filesystem::path& path);
// Replaces the file at `path` by `text`, byte for byte.
void write_file(const std::filesystem::path& path, const std::string& text);

// Removes a test's folder and everything in it, once its runs have ended. Under Wine the Windows
// server closes a killed run's files, and deletes its lock, a moment after the run has gone: a
// file that vanishes meanwhile is retried for, not taken for an error. Gives the last error, if
// the folder is still there.
std::error_code remove_folder(const std::filesystem::path& folder);

// A folder of a test's own in the system's temporary folder, of a name that no other process has,
// so that tests run side by side, copies of one test among them, never meet in a file; removed
// with everything in it when it goes.
class TestFolder {
 public:
  // `prefix` begins the folder's name, to tell whose it is.
  explicit TestFolder(std::string_view prefix);
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of the file `name` in it.
  std::string file(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Whether the programs under test are Windows programs run under Wine.
#ifdef BOMBSIGHT_WINE
constexpr bool on_wine = true;
// What Wine runs them with: a Wine prefix of the tests' own, made before they start, and none of
// Wine's own diagnostics, which would mix with the programs' standard error.
constexpr const char* wine_environment[] = {("WINEPREFIX=" BOMBSIGHT_WINE_PREFIX), "WINEDEBUG=-all",
                                            "WINEDLLOVERRIDES=mscoree,mshtml="};
#else
constexpr bool on_wine = false;
#endif

}  // namespace bombsight
