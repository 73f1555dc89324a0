#pragma once

#include <cstdint>

namespace bombsight {

// How many candidates of the run have had their result taken by the search, which takes them in
// the order the loops produce them. The search thread alone adds to it; any thread may read it.
std::uint64_t candidates_taken();
void add_candidates_taken(std::uint64_t count);

}  // namespace bombsight
