/*
 * Turns a search's figures into the words of the status line, shortening it when the total or the
 * time left is unknown.
 */
#include "status/status_text.h"

#include <algorithm>
#include <cmath>

#include "text/durations.h"
#include "text/numbers.h"

namespace bombsight {
std::string time_left_text(double seconds) { return rough_duration_text(seconds) + " left"; }

std::uint64_t percent_done(std::uint64_t tried, std::uint64_t total) {
  auto percent = static_cast<std::uint64_t>(
      std::floor(100.0 * static_cast<double>(tried) / static_cast<double>(total)));
  // Near 2^64 both counts can round to the same double, which gives 100 with a candidate still to
  // go; the cap makes it 99.
  if (tried < total) percent = std::min<std::uint64_t>(percent, 99);
  return percent;
}

namespace {

std::string candidates(std::uint64_t count) {
  return with_thousands(count) + (count == 1 ? " candidate" : " candidates");
}

}  // namespace

std::string status_text(const StatusFigures& figures) {
  // A total below what has been tried is no total of this search.
  if (!figures.total || *figures.total == 0 || figures.tried > *figures.total) {
    // The time left is dropped here too, even when it is set.
    return candidates(figures.tried);
  }
  const std::uint64_t total = *figures.total;
  // The total is above 0 by now, as percent_done() needs for its division.
  std::string text = std::to_string(percent_done(figures.tried, total)) + "% | " +
                     with_thousands(figures.tried) + " of " + candidates(total);
  if (figures.seconds_left) text += " | " + time_left_text(*figures.seconds_left);
  return text;
}

}  // namespace bombsight
