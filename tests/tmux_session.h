#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bombsight {

// A program running in a terminal inside a tmux server of its own, typed at with send-keys and
// read back as the screen shows it. For programs whose console output is drawn rather than
// written byte for byte, such as a Windows program's on Wine's console.
class TmuxSession {
 public:
  // Runs `command` (a shell command) in a terminal of `width` columns and `height` lines.
  explicit TmuxSession(const std::string& command, int width = 160, int height = 50);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Types `text` as it stands.
  void type(std::string_view text);
  // Presses a key by tmux's name for it: "Enter", "C-c".
  void press(std::string_view key);
  // Makes the terminal `width` columns wide, as a player dragging its window's edge would; tmux
  // wraps the lines it shows anew.
  void resize(int width);

  // Everything the terminal has shown, scrolled off or not, wrapped lines joined and trailing
  // blanks dropped.
  std::string screen() const;
  // The process id of the program the terminal runs (the shell's, unless it execs the program).
  int pid() const;
  // The rows the terminal shows now, as they stand, trailing blanks dropped.
  std::string rows() const;
  // Waits until the screen shows `text` at least `times` times; false if `seconds` pass first.
  bool wait_for(std::string_view text, double seconds, int times = 1) const;
  // The program's exit status once it has ended, after waiting up to `seconds` for it.
  std::optional<int> wait_exit(double seconds) const;

 private:
  std::string tmux(const std::string& arguments) const;

  std::string socket_;
};

// How many times `text` occurs in `in`.
int occurrences(std::string_view in, std::string_view text);

}  // namespace bombsight
