#include "tests/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace bombsight {

ProgramResult run_program(const std::string& path, const std::string& input,
                          const ProgramLimits& limits) {
  int to_child[2], from_out[2], from_err[2];
  if (pipe(to_child) != 0 || pipe(from_out) != 0 || pipe(from_err) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_out[1], 1);
    dup2(from_err[1], 2);
    for (int fd : {to_child[0], to_child[1], from_out[0], from_out[1], from_err[0], from_err[1]}) {
      close(fd);
    }
    if (limits.address_space != RLIM_INFINITY) {
      rlimit limit = {limits.address_space, limits.address_space};
      setrlimit(RLIMIT_AS, &limit);
    }
    for (const std::string& setting : limits.environment)
      putenv(const_cast<char*>(setting.c_str()));
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  close(from_out[1]);
  close(from_err[1]);
  signal(SIGPIPE, SIG_IGN);
  fcntl(to_child[1], F_SETFL, O_NONBLOCK);

  ProgramResult result;
  std::size_t written = 0;
  if (input.empty()) close(to_child[1]);
  const auto started = std::chrono::steady_clock::now();
  const auto deadline = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(limits.timeout_seconds));
  const auto interrupt_at =
      started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(limits.interrupt_after_seconds));
  bool interrupt_pending = limits.interrupt_after_seconds > 0;
  bool out_open = true, err_open = true, in_open = !input.empty();
  while (out_open || err_open) {
    pollfd fds[3] = {{from_out[0], POLLIN, 0},
                     {from_err[0], POLLIN, 0},
                     {in_open ? to_child[1] : -1, POLLOUT, 0}};
    auto now = std::chrono::steady_clock::now();
    if (interrupt_pending && now >= interrupt_at) {
      kill(pid, SIGINT);
      interrupt_pending = false;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        (interrupt_pending ? std::min(deadline, interrupt_at) : deadline) - now);
    if (now >= deadline) {
      kill(pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    poll(fds, 3, static_cast<int>(std::max<long>(left.count(), 1)));
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        (i == 0 ? out_open : err_open) = false;
      }
    }
    if (in_open && fds[2].revents != 0) {
      ssize_t n = write(to_child[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) {
        close(to_child[1]);
        in_open = false;
      }
    }
  }
  if (in_open) close(to_child[1]);
  close(from_out[0]);
  close(from_err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace bombsight
