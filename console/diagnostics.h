#pragma once

#include <cstdio>
#include <string_view>

namespace bombsight {

class StatusLine;

// The one way a run writes to standard error while it goes on (what ends it is said by end_run):
// every line stands on its own, never glued to the status line's text nor to a prompt's question
// left open on the terminal. The status line, if one stands there, is erased first and drawn
// again below. Nothing here takes the break key or ends the run, so a save may say why it failed
// from anywhere, the break prompt included; a line that standard error cannot take is dropped,
// there being nowhere else to say so. The run owns one beside its status line, and hands it to
// every part that has something to tell the player.
class Diagnostics {
 public:
  // On standard error, with notes where it is a terminal; `line` is the status line that may
  // stand there (none: nothing stands in the way).
  explicit Diagnostics(StatusLine* line = nullptr);
  // On `err`, with notes or without: for tests, and for a stream that is the terminal's by
  // another way.
  Diagnostics(std::FILE* err, bool takes_notes, StatusLine* line = nullptr);

  // A line that is always written, wherever standard error goes, piped and scripted runs
  // included: a save that failed, the search that goes on from its state. `text` is whole lines,
  // each ended by its line feed.
  void line(std::string_view text);

  // A note for the person at the terminal: written only when standard error is a terminal, so
  // that piped and scripted runs, whose standard error is a file's, never change: what an answer
  // was read as, a hint on a slip. The same shape as line().
  void note(std::string_view text);

  // Whether note() writes anything: standard error is a terminal.
  bool takes_notes() const { return takes_notes_; }

 private:
  std::FILE* err_;
  bool takes_notes_;
  StatusLine* line_;
};

}  // namespace bombsight
