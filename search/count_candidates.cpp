/*
 * Counts the candidates of a search by running its loops with visitors that score nothing. Both
 * functions take the variables by value, so the caller's stay as they were.
 */
#include "search/count_candidates.h"

namespace bombsight {

std::optional<std::uint64_t> count_candidates(const CandidateLoops& loops, Variables vars,
                                              const CountGoOn& go_on) {
  std::uint64_t counted = 0;
  bool stopped = false;
  loops.run(vars, [&](std::span<const Pair>) {
    ++counted;
    // Running out of candidates and a failed text leave this false, so both return the number
    // counted.
    stopped = counted % count_question_interval == 0 && !go_on(counted);
    return !stopped;
  });
  if (stopped) return std::nullopt;
  return counted;
}

CandidateCount count_all_candidates(const CandidateLoops& loops, Variables vars,
                                    WatchedLoops* watched) {
  CandidateCount count;
  count.failed = loops.run(
      vars,
      [&](std::span<const Pair>) {
        ++count.candidates;
        return true;
      },
      nullptr, watched);
  return count;
}

}  // namespace bombsight
