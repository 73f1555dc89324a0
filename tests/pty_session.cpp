/*
 * Starts a program in a child process on a new terminal and drives it through master_. What
 * arrives is appended to output_ by read_some() and never removed, so a wait can search from any
 * earlier position. wait_for() and wait_exit() each turn their seconds into one deadline shared by
 * all their reads. wait_exit() also reaps the child and resets pid_, which tells the destructor
 * whether a kill is still due.
 */
#include "tests/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
// forkpty() is declared in a header that differs between the systems.
#if defined(__APPLE__) || defined(__NetBSD__) || defined(__OpenBSD__)
#include <util.h>
#elif defined(__FreeBSD__) || defined(__DragonFly__)
#include <libutil.h>
#else
#include <pty.h>
#endif

#include <chrono>
#include <cstdlib>

namespace bombsight {
namespace {

using Clock = std::chrono::steady_clock;

int milliseconds_until(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Clamped at 0 because poll() takes a negative timeout as no limit; 0.4 ms left also gives 0.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

Clock::time_point after(double seconds) {
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

PtySession::PtySession(const std::string& path, bool echo,
                       const std::vector<std::string>& arguments, const std::string& output_file) {
  termios settings = {};
  cfmakeraw(&settings);
  // Lines are still edited by the terminal (so ^D ends the input) and Ctrl-C still interrupts.
  settings.c_lflag |= ICANON | ISIG;
  // Keep typed-ahead answers when Ctrl-C is pressed, so a test can press it at any moment.
  settings.c_lflag |= NOFLSH;
  if (echo) settings.c_lflag |= ECHO;
  settings.c_iflag |= ICRNL;
  settings.c_cc[VINTR] = 3;
  settings.c_cc[VEOF] = 4;
  // Counts only if the program leaves line mode: a read then blocks until one byte is there.
  settings.c_cc[VMIN] = 1;
  pid_ = forkpty(&master_, nullptr, &settings, nullptr);
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    if (!output_file.empty()) {
      const int out = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
      close(out);
    }
    std::vector<char*> argv = {const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // _exit() skips the exit handlers and stdio buffers copied from the test process.
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(master_);
}

void PtySession::type(std::string_view keys) {
  while (!keys.empty()) {
    // The terminal may take only part of the keys, so the rest is offered again.
    ssize_t n = write(master_, keys.data(), keys.size());
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtySession::send_signal(int signal) { kill(pid_, signal); }

bool PtySession::read_some(int milliseconds) {
  pollfd fd = {master_, POLLIN, 0};
  // A timeout also returns true: false means only that the terminal has ended, and callers check
  // the deadline themselves.
  if (poll(&fd, 1, milliseconds) <= 0) return true;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  // Linux reports EIO once the program has closed its side of the terminal.
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool PtySession::wait_for(std::string_view text, double seconds, std::size_t from) {
  auto deadline = after(seconds);
  // Searching again from `from` finds a text split between two reads.
  while (output_.find(text, from) == std::string::npos) {
    if (Clock::now() >= deadline || !read_some(milliseconds_until(deadline))) {
      return output_.find(text, from) != std::string::npos;
    }
  }
  return true;
}

int PtySession::wait_exit(double seconds) {
  auto deadline = after(seconds);
  // Draining comes first, since a program blocked on a full terminal could not exit.
  while (Clock::now() < deadline && read_some(milliseconds_until(deadline))) {
  }
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      // The status then normally shows SIGKILL, so exited_with() is false for every code.
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    usleep(10000);
  }
  pid_ = -1;
  return status;
}

bool exited_with(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

}  // namespace bombsight
