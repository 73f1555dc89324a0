#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "score/score_candidate.h"

namespace bombsight {

// The colour and dash of the curve of the candidate ranked `rank` (from 0), as its swatch in the
// ranking shows it too.
struct CurveStyle {
  std::string_view colour;
  bool dashed = false;
};
CurveStyle curve_style(std::size_t rank);

// The first bomb thrown (counted from 1) after which no empty stretch is as long as the target,
// given the longest after each of `bombs`; 0 if none of them gets there.
std::int64_t bombs_to_close(std::span<const ScoredBomb> bombs,
                            std::span<const std::int32_t> longest, std::int32_t target_size);

// One SVG chart that lays the ranked candidates' curves side by side: the longest empty stretch
// against the bombs thrown, both on logarithmic scales, with the target size marked. Its size is
// bounded whatever the patterns, as each curve keeps at most two points to a column of the chart.
class StretchChart {
 public:
  // A chart of a core of `core_size` cells whose longest pattern drawn has `most_bombs` bombs.
  StretchChart(std::int32_t core_size, std::int32_t target_size, std::int64_t most_bombs);

  // Adds the curve of the next candidate in rank order: its bombs, the longest empty stretch after
  // each, and the moves of its pattern drawn.
  void add_curve(std::span<const ScoredBomb> bombs, std::span<const std::int32_t> longest,
                 std::int64_t moves);

  // The chart, the best candidate's curve drawn last, on top.
  std::string svg() const;

 private:
  std::int32_t core_size_;
  std::int32_t target_size_;
  std::int64_t most_bombs_;
  double x_span_;                    // decades of bombs across the plot
  double y_span_;                    // decades of stretch lengths up the plot
  std::vector<std::string> curves_;  // the points of each curve, in rank order

  int x(std::int64_t bombs) const;
  int y(std::int64_t stretch) const;
};

}  // namespace bombsight
