#pragma once

namespace bombsight {

// How a run ended. Every end of the program but one by a signal is one of these, and main() ends
// the program in one place with it.
enum class RunEnd {
  answered,          // --help or --version answered, no dialog: status 0
  bad_command_line,  // an option or value that cannot be read, no dialog: status 2
  completed,         // every candidate tried and the ranking printed: status 0
  player_quit,       // "q", end of input or a NUL answer at the break prompt: status 0
  expression_error,  // a text failed to evaluate in the search: status 1
  no_core_memory,    // the core could not be allocated: status 1
  out_of_memory,     // memory ran out anywhere else: status 1
  output_failed,     // standard output could not be written: status 1
  utf16_input,       // standard input is UTF-16 text, which the dialog cannot read: status 1
  state_refused,     // the answers are not those of the saved state (text: the line): status 1
  state_not_kept,    // the ranking is printed, but its state could not be saved: status 1
  report_failed,     // the page of --report cannot be written: status 1
};

// How a run ended, with what the line that says so needs.
struct RunOutcome {
  RunEnd end = RunEnd::completed;
  // expression_error: the text that failed; bad_command_line: what is wrong with it;
  // report_failed: which file and why
  const char* text = nullptr;
  int write_error = 0;       // output_failed: errno of the write
  bool reader_gone = false;  // output_failed: the pipe's reader has gone
};

// Thrown to end a run from deep inside it, at a console write, a read or the break prompt: the
// player quit, standard output could not be written, or standard input is UTF-16. Only main()
// catches it. It is no std::exception, so that nothing on the way takes it for a failure it could
// recover from.
struct RunStopped {
  RunOutcome outcome;
};

}  // namespace bombsight
