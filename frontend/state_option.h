#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/run_lock.h"
#include "frontend/dialog.h"
#include "frontend/merge_core.h"
#include "frontend/state_run.h"
#include "search/generator.h"
#include "search/slice.h"
#include "state/search_state.h"

namespace bombsight {

// The state in `path` that the run goes on from, or nothing when there is no such file yet; its
// arrivals stay in the file. Takes `lock`, which keeps other runs off it for as long as the run
// holds it. When it is no regular file (unread), another run holds it, it cannot be read, is no
// state this program can go on from, or cannot be replaced, sets `refusal` to why (as the line on
// standard error says it, without "bombsight: ") and leaves the file as it is.
std::optional<SearchState> open_state_file(const std::string& path, RunLock& lock,
                                           std::string& refusal);

// The state in `path`, read and checked against the run its answers give, its arrivals with it
// unless `keep_arrivals` is false. Nothing, with why in `error` as the line on standard error says
// it (without "bombsight: "), when it cannot be read or is no state this program can go on from;
// nothing, with `error` empty, when there is no such file. `lines`, if given, gets where its rows
// are.
std::optional<SearchState> read_state_file(const std::string& path, std::string& error,
                                           bool keep_arrivals = true,
                                           StateRowLines* lines = nullptr);

// Where the dialog's answers come from when a run goes on from `saved`: on a terminal nobody is
// asked again, and the saved answers are shown after their prompts as they were typed; from a pipe
// or a file they are read as usual, and an input that is empty from the start stands for them.
DialogInput dialog_input_for(const SearchState& saved);

// Why `saved` cannot go on as the slice that the command line asks for (none: the whole search),
// as what follows the file's name; empty if it can.
std::string slice_difference(const SearchState& saved, const std::optional<Slice>& slice);

// The line on standard error that says which search goes on and how far it had come.
std::string continuing_line(const std::string& path, const SearchState& state);

// The line after an expression error in a kept search: the state keeps the answers that failed,
// and how to start afresh.
std::string kept_answers_line(const std::string& path);

}  // namespace bombsight
