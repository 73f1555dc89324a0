/*
 * Runs a program as a child process for the tests, and gives them small helpers for files and
 * temporary folders. A run makes three pipes, forks, and lets the child rewire its standard
 * streams before it execs. The parent then feeds input and gathers output in one poll loop, which
 * ends when the output streams it reads have ended or the deadline passes, and only then reaps the
 * child.
 */
#include "tests/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

namespace bombsight {
namespace {

using Clock = std::chrono::steady_clock;

Clock::duration seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// Reads a Windows program's text as a POSIX one's.
void drop_carriage_returns(std::string& text) {
  std::string lines;
  // Only a CR directly before an LF goes: "a\r\r\nb" becomes "a\r\nb", and a CR at the very end
  // stays.
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) lines += text[at];
  }
  text = std::move(lines);
}

[[noreturn]] void run_in_child(const std::string& path, const ProgramLimits& limits) {
  if (limits.data_size != RLIM_INFINITY) {
    rlimit limit = {limits.data_size, limits.data_size};
    setrlimit(RLIMIT_DATA, &limit);
  }
  // putenv keeps the pointer itself, so the strings must live until execv. This changes the
  // child's environment only.
  for (const std::string& setting : limits.environment) putenv(const_cast<char*>(setting.c_str()));
#ifdef BOMBSIGHT_WINE
  for (const char* setting : wine_environment) putenv(const_cast<char*>(setting));
#endif
  if (!limits.working_folder.empty() && chdir(limits.working_folder.c_str()) != 0) _exit(127);
  // As a shell would start it, whatever this test process ignores.
  signal(SIGPIPE, SIG_DFL);
  std::vector<char*> argv;
#ifdef BOMBSIGHT_WINE
  argv.push_back(const_cast<char*>(BOMBSIGHT_WINE));
#endif
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : limits.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace

ProgramResult run_program(const std::string& path, const std::string& input,
                          const ProgramLimits& limits) {
  int to_child[2], from_out[2], from_err[2];
  if (pipe(to_child) != 0 || pipe(from_out) != 0 || pipe(from_err) != 0) std::abort();
  int output_file = -1;
  if (!limits.output_file.empty()) {
    // The child's close loop leaves this descriptor out, so O_CLOEXEC closes it at exec; the copy
    // dup2 makes as descriptor 1 stays open.
    output_file = open(limits.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output_file < 0) std::abort();
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(output_file >= 0 ? output_file : from_out[1], 1);
    dup2(from_err[1], 2);
    // A child that kept to_child[1] would hold its own input open and never read its end.
    for (int fd : {to_child[0], to_child[1], from_out[0], from_out[1], from_err[0], from_err[1]}) {
      close(fd);
    }
    run_in_child(path, limits);
  }
  if (output_file >= 0) close(output_file);
  close(to_child[0]);
  // While the parent held a write end, read could not report the end of that stream.
  close(from_out[1]);
  close(from_err[1]);
  signal(SIGPIPE, SIG_IGN);
  // A blocking write of a long input could hang both sides, with the child stuck on output that
  // nobody reads.
  fcntl(to_child[1], F_SETFL, O_NONBLOCK);
  bool out_open = true, err_open = true, in_open = !input.empty() || limits.input_stays_open;
  if (limits.output_unread || output_file >= 0) {
    close(from_out[0]);
    from_out[0] = -1;
    out_open = false;
  }

  ProgramResult result;
  std::size_t written = 0;
  if (input.empty() && !limits.input_stays_open) close(to_child[1]);
  const Clock::time_point started = Clock::now();
  std::optional<Clock::time_point> first_output;
  bool interrupt_pending = limits.interrupt_after_seconds > 0;
  while (out_open || err_open) {
    pollfd fds[3] = {{out_open ? from_out[0] : -1, POLLIN, 0},
                     {from_err[0], POLLIN, 0},
                     {in_open && written < input.size() ? to_child[1] : -1, POLLOUT, 0}};
    // Recomputed each round, as first output on either stream moves it. With the defaults a silent
    // program is killed after 120 seconds, one that first writes at 5 seconds at 65.
    const Clock::time_point origin = first_output.value_or(started + seconds(limits.start_seconds));
    const Clock::time_point deadline = origin + seconds(limits.timeout_seconds);
    const Clock::time_point interrupt_at = origin + seconds(limits.interrupt_after_seconds);
    const Clock::time_point now = Clock::now();
    if (interrupt_pending && now >= interrupt_at) {
      kill(pid, limits.interrupt_signal);
      interrupt_pending = false;
    }
    if (limits.while_running) limits.while_running(pid, result.out);
    if (now >= deadline) {
      kill(pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        (interrupt_pending ? std::min(deadline, interrupt_at) : deadline) - now);
    // At least 1, since 0.4 ms left truncates to 0 and would spin; at most 100, so that
    // while_running is called on time.
    poll(fds, 3, static_cast<int>(std::clamp<long>(left.count(), 1, 100)));
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      // A hangup without data also sets revents, and the read then returns 0, which marks the
      // stream as ended.
      if (fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
        if (!first_output) first_output = Clock::now();
      } else {
        (i == 0 ? out_open : err_open) = false;
      }
    }
    if (in_open && written < input.size() && fds[2].revents != 0) {
      ssize_t n = write(to_child[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // A failed write, as when the child has closed its input, drops the rest of the input but
      // not the run.
      if (n < 0 || (written == input.size() && !limits.input_stays_open)) {
        close(to_child[1]);
        in_open = false;
      }
    }
  }
  if (in_open) close(to_child[1]);
  if (from_out[0] >= 0) close(from_out[0]);
  close(from_err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  // Done on the whole text, because a CR LF pair may be split between two reads.
  if (on_wine && !limits.keep_line_ends) {
    drop_carriage_returns(result.out);
    drop_carriage_returns(result.err);
  }
  return result;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TestFolder::TestFolder(std::string_view prefix) {
  // mkdtemp overwrites the six X in place, so name must be a writable string of its own.
  std::string name = (std::filesystem::temp_directory_path() / prefix).string() + ".XXXXXX";
  if (mkdtemp(name.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make a folder for the test");
  }
  path_ = name;
}

TestFolder::~TestFolder() { remove_folder(path_); }

std::error_code remove_folder(const std::filesystem::path& folder) {
  std::error_code error;
  // Tries for about 5 seconds in all. A folder already gone counts as removed.
  for (int pass = 0; pass < 50; ++pass) {
    std::filesystem::remove_all(folder, error);
    if (!error) return error;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return error;
}

}  // namespace bombsight
