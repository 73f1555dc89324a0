#include "report/stretch_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "text/durations.h"
#include "text/numbers.h"

namespace bombsight {
namespace {

// Ten colours that stay apart from each other; the second ten ranks repeat them dashed.
constexpr std::array<std::string_view, 10> palette{"#4e79a7", "#f28e2b", "#e15759", "#76b7b2",
                                                   "#59a14f", "#edc948", "#b07aa1", "#ff9da7",
                                                   "#9c755f", "#7f7f7f"};

// The plot's frame in the chart's own units, with room around it for labels twice the size of a
// wide screen's, as a narrow one shows them (the report's style sheet).
constexpr int chart_width = 960;
constexpr int chart_height = 440;
constexpr int left = 120;
constexpr int right = 940;
constexpr int top = 20;
constexpr int bottom = 380;

// A step curve as a polyline, kept to two points a column: within a column the curve only falls,
// so its first and last height there draw every step between them.
class Polyline {
 public:
  void add(int x, int y) {
    if (!points_.empty() && points_.back() == std::pair{x, y}) return;
    const std::size_t n = points_.size();
    // With two points already in this column, the newer one is overwritten: (5,100), (5,120) and
    // then (5,150) leave (5,100), (5,150).
    if (n >= 2 && points_[n - 1].first == x && points_[n - 2].first == x) {
      points_.back().second = y;
      return;
    }
    points_.emplace_back(x, y);
  }

  std::string text() const {
    std::string out;
    for (const auto& [x, y] : points_) {
      if (!out.empty()) out += ' ';
      out += std::to_string(x) + ',' + std::to_string(y);
    }
    return out;
  }

 private:
  std::vector<std::pair<int, int>> points_;
};

}  // namespace

CurveStyle curve_style(std::size_t rank) {
  // Ranks 0 to 9 are solid and 10 to 19 dashed; from rank 20 on the dashed styles repeat.
  return {palette[rank % palette.size()], rank >= palette.size()};
}

std::int64_t bombs_to_close(std::span<const ScoredBomb> bombs,
                            std::span<const std::int32_t> longest, std::int32_t target_size) {
  for (std::size_t k = 0; k < bombs.size(); ++k) {
    // Moves count from 0, so a bomb with move 4 is the fifth thrown. `longest` needs an entry for
    // each bomb.
    if (longest[k] < target_size) return bombs[k].move + 1;
  }
  return 0;
}

// At least 10 bombs keep x_span_ at 1 or more, so x() never divides by 0. x_span_ reads the member
// most_bombs_, which must therefore stay declared before it.
StretchChart::StretchChart(std::int32_t core_size, std::int32_t target_size,
                           std::int64_t most_bombs)
    : core_size_(core_size),
      target_size_(target_size),
      most_bombs_(std::max<std::int64_t>(most_bombs, 10)),
      x_span_(std::log10(static_cast<double>(most_bombs_))),
      y_span_(std::log10(static_cast<double>(core_size) + 1)) {}

// Needs bombs >= 1, as the logarithm of 0 is not finite. With most_bombs_ at 1000, 10 bombs land
// at 70 + 870 / 3 = 360.
int StretchChart::x(std::int64_t bombs) const {
  return left + static_cast<int>(
                    std::lround((right - left) * std::log10(static_cast<double>(bombs)) / x_span_));
}

// Adding 1 lets a stretch of 0 sit exactly on the bottom edge, while core_size_ reaches the top.
int StretchChart::y(std::int64_t stretch) const {
  return bottom - static_cast<int>(std::lround(
                      (bottom - top) * std::log10(static_cast<double>(stretch) + 1) / y_span_));
}

void StretchChart::add_curve(std::span<const ScoredBomb> bombs,
                             std::span<const std::int32_t> longest, std::int64_t moves) {
  Polyline line;
  if (!bombs.empty()) {
    int height = y(longest[0]);
    line.add(x(1), height);
    for (std::size_t k = 1; k < bombs.size(); ++k) {
      if (longest[k] == longest[k - 1]) continue;
      const int at = x(bombs[k].move + 1);
      // The old height comes first, to draw the level run up to this column; the new height then
      // makes the vertical drop.
      line.add(at, height);
      height = y(longest[k]);
      line.add(at, height);
    }
    // The last height holds until the pattern ends, even if no later bomb changes it.
    line.add(x(std::max<std::int64_t>(moves, 1)), height);
  }
  // A candidate without bombs still stores an empty entry, or the curves after it would shift to a
  // wrong rank.
  curves_.push_back(line.text());
}

std::string StretchChart::svg() const {
  std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(chart_width) + ' ' +
                    std::to_string(chart_height) +
                    "\" role=\"img\" aria-label=\"The longest empty stretch of each ranked "
                    "candidate against the bombs thrown\">\n";
  char buffer[256];
  // Decades of bombs along the bottom, of stretch lengths up the side.
  for (std::int64_t bombs = 1; bombs <= most_bombs_; bombs *= 10) {
    const int at = x(bombs);
    std::snprintf(buffer, sizeof buffer,
                  "<line class=\"grid\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>"
                  "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%s</text>\n",
                  at, top, at, bottom, at, bottom + 24, with_thousands(bombs).c_str());
    svg += buffer;
  }
  // A logarithmic axis has no 0: its lowest decade is a stretch of 1.
  for (std::int64_t stretch = 1; stretch <= core_size_; stretch *= 10) {
    const int at = y(stretch);
    std::snprintf(buffer, sizeof buffer,
                  "<line class=\"grid\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>"
                  "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">%s</text>\n",
                  left, at, right, at, left - 8, at + 4, with_thousands(stretch).c_str());
    svg += buffer;
  }
  std::snprintf(
      buffer, sizeof buffer,
      "<text class=\"axis\" x=\"%d\" y=\"%d\" text-anchor=\"middle\">bombs thrown</text>\n"
      "<text class=\"axis\" x=\"%d\" y=\"%d\" text-anchor=\"middle\" "
      "transform=\"rotate(-90 %d %d)\">"
      "longest empty stretch (cells)</text>\n",
      (left + right) / 2, chart_height - 8, 16, (top + bottom) / 2, 16, (top + bottom) / 2);
  svg += buffer;
  // Below the target size no stretch can hold the target: the core is closed.
  if (target_size_ <= core_size_) {
    const int at = y(target_size_);
    std::snprintf(buffer, sizeof buffer,
                  "<rect class=\"closed\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>"
                  "<line class=\"target\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>"
                  "<text class=\"target\" x=\"%d\" y=\"%d\" text-anchor=\"end\">"
                  "target size %s: below it the core is closed</text>\n",
                  left, at, right - left, bottom - at, left, at, right, at, right - 4, at - 5,
                  with_thousands(target_size_).c_str());
    svg += buffer;
  }
  std::snprintf(buffer, sizeof buffer,
                "<rect class=\"frame\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n", left, top,
                right - left, bottom - top);
  svg += buffer;

  for (std::size_t rank = curves_.size(); rank-- > 0;) {
    const CurveStyle style = curve_style(rank);
    svg += "<polyline class=\"curve";
    if (rank == 0) svg += " best";
    if (style.dashed) svg += " dashed";
    svg += "\" stroke=\"";
    svg += style.colour;
    svg += "\" points=\"" + curves_[rank] + "\"><title>candidate " + std::to_string(rank + 1) +
           "</title></polyline>\n";
  }
  svg += "</svg>";
  return svg;
}

}  // namespace bombsight
