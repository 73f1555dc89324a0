#include "search/count_candidates.h"

namespace bombsight {
namespace {

// Thrown from the visitor to leave the loops at once: they have no other way out.
struct CountStopped {};

}  // namespace

std::optional<std::uint64_t> count_candidates(const CandidateLoops& loops, Variables vars,
                                              const CountGoOn& go_on) {
  std::uint64_t counted = 0;
  try {
    loops.run(vars, [&](std::span<const Pair>) {
      ++counted;
      if (counted % count_question_interval == 0 && !go_on(counted)) throw CountStopped{};
    });
  } catch (const CountStopped&) {
    return std::nullopt;
  }
  return counted;
}

}  // namespace bombsight
