#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "frontend/merge_option.h"

namespace bombsight {

// Where a split search stands while it runs: every slice of it that is not complete in `files`,
// with how far it has come, and every one that none of them holds, each with the command that
// continues or starts it; empty once every slice is complete. `files` are states of different
// slices of one search, as the merge has checked them; `total` is how many candidates the whole
// search tries, when known. The text follows "bombsight: cannot merge: " and ends without a line
// end:
//   2 of the 4 slices of the search in slice1.state are not complete:
//     slice 3/4: 41% (84,213 of 204,800 candidates), 7 min spent, in slice3.state;
//       'bombsight --slice 3/4 --state slice3.state' with the same answers continues it
//     slice 4/4: missing;
//       'bombsight --slice 4/4 --state slice4.state' with the same answers starts it
std::string slices_left(std::span<const SliceFile> files, std::optional<std::uint64_t> total);

// How many candidates the search of `run` tries, unless counting them takes more than a moment.
std::optional<std::uint64_t> whole_search_size(const RunSetup& run);

}  // namespace bombsight
