#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/search_state.h"

namespace bombsight {

// One checkpoint of a search as a state file holds it, read a line at a time: "search running" or
// "search complete", the candidates tried, the time spent, the point of a running search that has
// tried a candidate (its variables, then its pairs), then any number of rows of the best, in
// order. A whole state (versions 1 and 2) holds one; a slice's log (version 3), one in each of its
// records. Both read it through here, so that both check it alike.
class CheckpointReader {
 public:
  // A checkpoint of the search that `header` holds the answers and the slice of, which cannot
  // have tried fewer than `fewest_candidates` (those of a checkpoint saved before it).
  explicit CheckpointReader(const SearchState& header, std::uint64_t fewest_candidates = 0);

  // Takes the checkpoint's next line, without its line feed, which is line `line` of the file:
  // returns why it cannot be that line, or an empty string.
  std::string take(std::string_view text, std::uint64_t line);

  // Whether every line but the rows of the best has been taken: the checkpoint may end here, or
  // take a row after another.
  bool at_rows() const { return expect_ == Expect::best; }

  // The search as the checkpoint says it stands, with the header's answers and slice.
  const SearchState& state() const { return state_; }
  SearchState& state() { return state_; }
  // The lines of the file that held the candidates tried and each row of the best.
  std::uint64_t candidates_line() const { return candidates_line_; }
  const std::vector<std::uint64_t>& best_lines() const { return best_lines_; }

 private:
  enum class Expect { search, candidates, milliseconds, variables, pairs, best };

  SearchState state_;
  std::uint64_t fewest_candidates_;
  Expect expect_ = Expect::search;
  std::uint64_t candidates_line_ = 0;
  std::vector<std::uint64_t> best_lines_;
};

}  // namespace bombsight
