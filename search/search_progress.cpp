/*
 * Keeps one full loop point as an anchor and counts the candidates after it, so point() can replay
 * that distance from the anchor.
 */
#include "search/search_progress.h"

#include <algorithm>

#include "search/enumerate_candidates.h"

namespace bombsight {

std::optional<SearchPoint> SearchProgress::point(const RunSetup& run) const {
  if (!anchor_) return std::nullopt;
  return advance_point(run, *anchor_, ahead_);
}

void SearchProgress::took(const std::array<std::int32_t, 26>& variables,
                          std::span<const Pair> pairs) {
  ++candidates_;
  if (!anchor_) anchor_.emplace();
  anchor_->candidates = candidates_;
  anchor_->variables = variables;
  // Precondition: pairs holds at most max_generators entries; those past its end stay as they
  // were.
  std::copy(pairs.begin(), pairs.end(), anchor_->pairs.begin());
  ahead_ = 0;
}

}  // namespace bombsight
