#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include "score/score.h"

namespace bombsight {

// What a scorer may skip. A candidate whose score cannot rise above `threshold` is of no use to the
// results table, so its simulation may stop as soon as that is certain. The threshold only ever
// grows while a run goes on; `cancelled` stops every simulation in progress.
struct ScoreLimit {
  std::atomic<Score> threshold{std::numeric_limits<Score>::min()};
  std::atomic<bool> cancelled{false};
};

}  // namespace bombsight
