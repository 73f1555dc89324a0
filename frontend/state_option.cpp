/*
 * Loads the state of a kept search for a run to go on from, and words the texts that accept or
 * refuse it. Opening checks the kind of file, takes the lock, reads and checks the state, then
 * checks that a save could replace it. Problems travel as strings: an empty one means none was
 * found, which tells a file that does not exist yet from one that cannot be used. The other
 * functions work on a state already read.
 */
#include "frontend/state_option.h"

#include <algorithm>
#include <cstdio>

#include "console/output.h"
#include "console/platform_console.h"
#include "files/replace_file.h"
#include "files/run_lock.h"
#include "state/kept_search.h"
#include "state/read_state.h"
#include "state/state_file.h"
#include "text/durations.h"
#include "text/loop_answer.h"

namespace bombsight {
std::optional<SearchState> read_state_file(const std::string& path, std::string& error,
                                           bool keep_arrivals, StateRowLines* lines) {
  // Passed over, not kept: a run goes on from its state with its arrivals left in the file.
  const ArrivalSink pass_over = [](const SavedRow&) {};
  std::optional<ReadState> read =
      read_state_at(path, error, keep_arrivals ? ArrivalSink{} : pass_over);
  // No file yet gives nothing with `error` empty, and that passes through untouched; only a real
  // failure gets the path put before it.
  if (!read) {
    if (!error.empty()) error = "cannot read " + path + ": " + error;
    return std::nullopt;
  }
  if (!read->state) {
    error = path + " " + read->error;
    return std::nullopt;
  }
  // The state is checked against the run that its own answers give, so this needs no command line
  // or dialog.
  if (const std::string wrong = check_state_for_run(*read->state, run_of(*read->state));
      !wrong.empty()) {
    error = path + " " + wrong;
    return std::nullopt;
  }
  // Filled only once every check has passed: after a failure the caller's `lines` is as it was.
  if (lines != nullptr) {
    *lines = {std::move(read->best_lines), std::move(read->arrival_lines), read->candidates_line};
  }
  return std::move(read->state);
}

std::optional<SearchState> open_state_file(const std::string& path, RunLock& lock,
                                           std::string& refusal) {
  // A FIFO would hang the read, a device or a folder could never be replaced by a save.
  const FileTarget target = resolve_target(path);
  // A missing file is let through, since a new search starts that way.
  if (!target.error.empty() ||
      (target.kind != FileTarget::Kind::missing && target.kind != FileTarget::Kind::regular)) {
    // With a wrong kind of file `target.error` is empty, so the reason comes from the writability
    // check instead.
    refusal =
        "cannot keep the search in " + path + ": " +
        (target.error.empty() ? check_whole_file_writable(path, Streams::refuse) : target.error);
    return std::nullopt;
  }
  std::string error;
  // Taken before the read: otherwise another run could save between the two, and this one would go
  // on from an outdated state.
  switch (lock.take(path, error)) {
    case LockTaken::yes:
      break;
    case LockTaken::held_by_another_run:
      refusal = "the search kept in " + path + " is running already";
      return std::nullopt;
    case LockTaken::failed:
      // Its lock file goes beside it: a folder that cannot hold one cannot hold the state.
      refusal = "cannot write " + path + ": " + error;
      return std::nullopt;
  }
  std::optional<SearchState> state = read_state_file(path, refusal, false);
  if (!refusal.empty()) return std::nullopt;
  // This also runs when there is no file yet. The state is still returned with `refusal` set, so a
  // caller has to test `refusal`, not just whether it got a state.
  if (const std::string why = check_whole_file_writable(path, Streams::refuse); !why.empty()) {
    refusal = "cannot write " + path + ": " + why;
  }
  return state;
}

DialogInput dialog_input_for(const SearchState& saved) {
  if (is_terminal(stdin)) return DialogInput(saved.answers, is_terminal(stdout));
  return DialogInput(stdin, saved.answers);
}

std::string slice_difference(const SearchState& saved, const std::optional<Slice>& slice) {
  if (!saved.slice) {
    if (!slice) return "";
    return "holds a whole search, not a slice: go on with it without --slice";
  }
  const std::string saved_slice = slice_name(saved.slice->slice);
  if (!slice) {
    return "holds slice " + saved_slice + " of a search: go on with it with --slice " + saved_slice;
  }
  if (saved.slice->slice != *slice)
    return "holds slice " + saved_slice + ", not " + slice_name(*slice);
  // The same slice number is not enough: the candidates must also be dealt out the same way.
  return dealing_difference(*saved.slice);
}

std::string continuing_line(const std::string& path, const SearchState& state) {
  // A slice, as its status line does, counts its own share.
  std::uint64_t candidates = state.candidates;
  std::string search = "the search";
  if (state.slice) {
    candidates = share_of(candidates, state.slice->slice);
    search = "slice " + slice_name(state.slice->slice) + " of the search";
  }
  // The cast comes before the division to keep fractions of a second: 1500 milliseconds give 1.5,
  // not 1.
  const std::string tried = std::to_string(candidates) + " candidates tried in " +
                            rough_duration_text(static_cast<double>(state.milliseconds) / 1000);
  if (state.complete)
    return "bombsight: " + search + " saved in " + path + " is complete: " + tried + "\n";
  return "bombsight: continuing " + search + " saved in " + path + ": " + tried + " so far\n";
}

std::string kept_answers_line(const std::string& path) {
  return "bombsight: " + path + " keeps these answers, and every run on it ends here: to start " +
         "afresh, delete " + path + " or name another state file\n";
}

}  // namespace bombsight
