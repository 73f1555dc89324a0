#pragma once

#include <string>

#include "search/generator.h"
#include "state/search_state.h"

// What a state's answers give, and whether two states hold the same search: for continuing a
// state, for merging slices' states and for the page, which merges its workers' states alike.
namespace bombsight {

// The run that a state's answers give.
RunSetup run_of(const SearchState& state);

// Why the answers given are not those of the saved run (which the caller names), such as "the
// core size is 4000, not 8000"; empty if they give the same run.
std::string answers_difference(const RunSetup& saved, const RunSetup& given);

// Why a slice's state cannot go on, or be merged, with this program's way of dealing out the
// candidates, as what follows the file's name; empty if it can.
std::string dealing_difference(const SavedSlice& saved);

}  // namespace bombsight
