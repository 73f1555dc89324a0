#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace bombsight {

// A program running on a pseudo-terminal of its own, typed at and read as a user would. The
// terminal does not rewrite line ends and, unless asked to, does not echo input, so what is read is
// exactly what the program wrote; Ctrl-C (byte 3) still raises SIGINT through the terminal's line
// discipline. Standard output and standard error are both the terminal, unless standard output is
// sent to a file, as `bombsight > best.txt` does: then what is read is standard error alone.
class PtySession {
 public:
  // Runs `path` with `arguments`. With `echo`, what is typed shows as a user's terminal shows it,
  // byte 3 of Ctrl-C included. With `output_file`, standard output goes there.
  explicit PtySession(const std::string& path, bool echo = false,
                      const std::vector<std::string>& arguments = {},
                      const std::string& output_file = "");
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void type(std::string_view keys);
  void press_ctrl_c() { type("\x03"); }
  // Sends `signal` to the program, as kill(1) would.
  void send_signal(int signal);

  // Reads output until everything read so far, from position `from` on, contains `text`.
  // Returns false if the deadline passes first or the program closes its terminal.
  bool wait_for(std::string_view text, double seconds, std::size_t from = 0);

  // Reads the rest of the output and waits for the program to end; returns its wait status.
  int wait_exit(double seconds);

  const std::string& output() const { return output_; }

 private:
  bool read_some(int milliseconds);

  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

// Whether the wait status that wait_exit() returns is that of a program that exited with `code`.
bool exited_with(int status, int code);

}  // namespace bombsight
