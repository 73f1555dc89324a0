#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/leftover_files.h"
#include "console/stop_hook.h"
#include "console/stop_hook_platform.h"

namespace bombsight {
namespace {

// The run's own thread, which takes the stop: set once when the signals are caught, and read by
// their handler, which has no context of its own.
pthread_t run_thread;

// The signal may reach any thread of the search. The run's thread gets it too, so that a read or a
// write it waits in is cut short and the stop is taken at once.
extern "C" void on_stop_signal(int signal) {
  note_stop_signal(signal);
  // A read that had not begun when the signal came would still wait for the player: standard input
  // becomes an empty one, so that every read from now on ends at once and takes the stop.
  const int saved_errno = errno;
  const int empty = open("/dev/null", O_RDONLY);
  if (empty >= 0) {
    dup2(empty, STDIN_FILENO);
    close(empty);
  }
  errno = saved_errno;
  if (pthread_equal(pthread_self(), run_thread) == 0) pthread_kill(run_thread, signal);
}

// No hook has taken the signal over: it ends the program, once the run's files are gone.
extern "C" void on_ending_signal(int signal) {
  remove_leftover_files();
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // Blocked until the handler returns, and then fatal.
  raise(signal);
}

}  // namespace

void catch_ending_signals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before = {};
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

void remove_leftover(const char* name) { unlink(name); }

void catch_stop_signals() {
  run_thread = pthread_self();
  struct sigaction action = {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read that waits for the player, at the break prompt, must give up so that
  // the program can end; a write cut short is taken for the stop too (see end_on_failed_write()).
  action.sa_flags = 0;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

void end_as_signal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace bombsight
