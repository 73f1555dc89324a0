#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "expr/evaluate.h"
#include "search/enumerate_candidates.h"

namespace bombsight {

// Asked every so many candidates with the number counted so far: whether to count on.
using CountGoOn = std::function<bool(std::uint64_t counted)>;

// How many candidates `loops` produce when run without scoring from `vars`, the variables as the
// search starts with them: the search's own number once it has offered them all, a failed text
// ending both at the same place. Empty if `go_on` stopped the count first. The loops cost about
// 30 ns a candidate, so a few seconds count hundreds of millions.
std::optional<std::uint64_t> count_candidates(const CandidateLoops& loops, Variables vars,
                                              const CountGoOn& go_on);

// Every candidate that `loops` produce when run without scoring from `vars`, however long that
// takes, and the text that failed, if one did: the loops end there, as the search would. With
// `watched`, its watch hears what the loops are seen to do, as the search's would.
struct CandidateCount {
  std::uint64_t candidates = 0;  // before the failure, if there was one
  const ExpressionText* failed = nullptr;
};
CandidateCount count_all_candidates(const CandidateLoops& loops, Variables vars,
                                    WatchedLoops* watched = nullptr);

// How many candidates go by between two questions to `go_on`: a thousandth of a second or so.
inline constexpr std::uint64_t count_question_interval = 1 << 15;

}  // namespace bombsight
