#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "score/candidate.h"
#include "search/slice.h"

namespace bombsight {

// The newest version of the state files this program reads and writes. A whole search's state is
// written as version 1, which older programs read too; a slice's as version 3, a log that each save
// adds to (version 2, which held its arrivals after the best and was rewritten whole at every
// save, is still read).
inline constexpr int state_format_version = 3;

// Where the loops stood after the last candidate whose result was taken.
struct SavedPoint {
  std::array<std::int32_t, 26> variables{};
  std::vector<Pair> pairs;  // each generator's offset and increment, in generator order

  friend bool operator==(const SavedPoint&, const SavedPoint&) = default;
};

// A row of the twenty best. Scores are kept 64 bits wide whatever the program's own are.
struct SavedRow {
  std::int64_t score = 0;
  std::uint64_t index = 0;  // the candidate's place in the whole search, in enumeration order
  std::vector<Pair> pairs;

  friend bool operator==(const SavedRow&, const SavedRow&) = default;
};

// Which share of a search's candidates a slice scores, and the blocks they were dealt out in.
struct SavedSlice {
  Slice slice;
  std::uint64_t block = 0;

  friend bool operator==(const SavedSlice&, const SavedSlice&) = default;
};

// Everything a state file holds: enough to show the dialog again and to go on with the search
// exactly where it stood.
struct SearchState {
  // The dialog's answers, each as one read of the dialog got it: replayed, they give the same run
  // and the same prompts.
  std::vector<std::string> answers;
  std::optional<SavedSlice> slice;  // only for a slice of a search
  bool complete = false;
  std::uint64_t candidates = 0;     // candidates tried
  std::int64_t milliseconds = 0;    // time spent searching
  std::optional<SavedPoint> point;  // only while running, once a candidate has been tried
  std::vector<SavedRow> best;       // best first
  // A slice's candidates that entered its ranking, in the order they entered: what the merge of
  // the slices needs for the whole search's progress lines.
  std::vector<SavedRow> arrivals;

  friend bool operator==(const SearchState&, const SearchState&) = default;
};

}  // namespace bombsight
