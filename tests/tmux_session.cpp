/*
 * Turns each operation into a tmux command line run through the shell, with the command's standard
 * output as the only reply. The constructor starts a server on a socket of its own, which later
 * calls reach through `socket_` and the destructor kills. The waits poll, asking tmux afresh on
 * each round.
 */
#include "tests/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace bombsight {
namespace {

using Clock = std::chrono::steady_clock;

// `text` as one word of a shell command.
std::string quoted(std::string_view text) {
  std::string word = "'";
  // A quote inside closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// Polls `done` every 50 ms until it holds or `seconds` pass.
template <class Done>
bool poll_until(Done done, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  for (;;) {
    // Tested before the clock, so even a wait of 0 seconds checks once.
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

int occurrences(std::string_view in, std::string_view text) {
  int count = 0;
  // Moving on by one character counts overlapping matches: "aa" occurs twice in "aaa".
  for (std::size_t at = in.find(text); at != std::string_view::npos; at = in.find(text, at + 1)) {
    ++count;
  }
  return count;
}

TmuxSession::TmuxSession(const std::string& command, int width, int height) {
  static std::atomic<int> sessions = 0;
  // The process id keeps test processes running side by side apart, the counter the sessions
  // within one process.
  socket_ = "bombsight-test-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
  // No one's settings; every line kept; the pane stays after the program ends, so that its exit
  // status can be read.
  tmux(
      "-f /dev/null start-server \\; set-option -g history-limit 100000 \\; new-session -d -s run "
      "-x " +
      std::to_string(width) + " -y " + std::to_string(height) + " " + quoted(command) +
      " \\; set-option -t run remain-on-exit on");
}

TmuxSession::~TmuxSession() { tmux("kill-server"); }

std::string TmuxSession::tmux(const std::string& arguments) const {
  // Errors are discarded, so a command that fails without output reads as an empty string, which
  // pid() turns into 0.
  const std::string command = "tmux -L " + socket_ + " " + arguments + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) std::abort();
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  pclose(pipe);
  return output;
}

// With -l, "Enter" is typed as five letters; press() leaves it out so that tmux looks up the key.
void TmuxSession::type(std::string_view text) { tmux("send-keys -t run -l " + quoted(text)); }

void TmuxSession::press(std::string_view key) { tmux("send-keys -t run " + quoted(key)); }

void TmuxSession::resize(int width) { tmux("resize-window -t run -x " + std::to_string(width)); }

int TmuxSession::pid() const {
  return std::atoi(tmux("display-message -p -t run '#{pane_pid}'").c_str());
}

std::string TmuxSession::rows() const { return tmux("capture-pane -p -t run"); }

std::string TmuxSession::screen() const { return tmux("capture-pane -p -J -S - -E - -t run"); }

bool TmuxSession::wait_for(std::string_view text, double seconds, int times) const {
  // Counts over the whole history, so `times` includes occurrences from before the call.
  return poll_until([&] { return occurrences(screen(), text) >= times; }, seconds);
}

std::optional<int> TmuxSession::wait_exit(double seconds) const {
  std::optional<int> status;
  poll_until(
      [&] {
        const std::string pane =
            tmux("display-message -p -t run '#{pane_dead} #{pane_dead_status}'");
        // A pane whose program ended with status 3 reads "1 3"; while it runs, the first field is
        // 0 and polling goes on.
        if (pane.starts_with("1 ")) status = std::atoi(pane.c_str() + 2);
        return status.has_value();
      },
      seconds);
  return status;
}

}  // namespace bombsight
