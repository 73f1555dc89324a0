#pragma once

#include <array>
#include <cstdint>

#include "score/candidate.h"

namespace bombsight {

// Where the loops of a search stand right after a candidate has been handed out: all that a search
// needs to go on from there exactly as if it had never stopped. At a candidate every loop is inside
// its body, so the generators' values and the variables say everything; the conditions' values
// are always computed afresh before they are read.
struct SearchPoint {
  std::uint64_t candidates = 0;  // candidates handed out up to and including this one
  std::array<std::int32_t, 26> variables{};
  std::array<Pair, max_generators> pairs{};
};

}  // namespace bombsight
