#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bombsight {

// What the status line tells of a search under way.
struct StatusFigures {
  std::uint64_t tried = 0;             // candidates whose result has been taken
  std::optional<std::uint64_t> total;  // all the run's candidates, once counted
  std::optional<double> seconds_left;  // once the pace is known
};

// The status line: "41% | 84,213,000 of 204,800,000 candidates | 7 min left", or, without a total,
// "84,213,000 candidates". The share is rounded down, so 100% never shows before the end.
std::string status_text(const StatusFigures& figures);

// A time to come as a player wants it, no finer than it can be known: "42 s left",
// "7 min left", "2 h 5 min left", "3 days 4 h left".
std::string time_left_text(double seconds);

// How much of `total` (above 0) `tried` is, in whole percent rounded down, so that 100 never shows
// before the end.
std::uint64_t percent_done(std::uint64_t tried, std::uint64_t total);

}  // namespace bombsight
