#include "status/status_text.h"

#include <algorithm>
#include <cmath>

namespace bombsight {
namespace {

// Whole units, rounded to the nearest; the input is already bounded, so the conversion is exact.
std::uint64_t rounded(double value) { return static_cast<std::uint64_t>(std::llround(value)); }

}  // namespace

std::string with_thousands(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string rough_time_text(double seconds) {
  // Beyond a million years, or not a number at all: the pace is next to nothing.
  seconds = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, 3.2e13);
  if (std::ceil(seconds) < 60) return std::to_string(rounded(std::ceil(seconds))) + " s";
  const std::uint64_t minutes = rounded(seconds / 60);
  if (minutes < 60) return std::to_string(minutes) + " min";
  if (minutes < 24 * 60) {
    std::string text = std::to_string(minutes / 60) + " h";
    if (minutes % 60 != 0) text.append(" ").append(std::to_string(minutes % 60)).append(" min");
    return text;
  }
  const std::uint64_t hours = rounded(seconds / 3600);
  const std::uint64_t days = hours / 24;
  std::string text = with_thousands(days) + (days == 1 ? " day" : " days");
  if (hours % 24 != 0) text.append(" ").append(std::to_string(hours % 24)).append(" h");
  return text;
}

std::string time_left_text(double seconds) { return rough_time_text(seconds) + " left"; }

std::uint64_t percent_done(std::uint64_t tried, std::uint64_t total) {
  auto percent = static_cast<std::uint64_t>(
      std::floor(100.0 * static_cast<double>(tried) / static_cast<double>(total)));
  if (tried < total) percent = std::min<std::uint64_t>(percent, 99);
  return percent;
}

std::string status_text(const StatusFigures& figures) {
  // A total below what has been tried is no total of this search.
  if (!figures.total || *figures.total == 0 || figures.tried > *figures.total) {
    return with_thousands(figures.tried) + " candidates";
  }
  const std::uint64_t total = *figures.total;
  std::string text = std::to_string(percent_done(figures.tried, total)) + "% | " +
                     with_thousands(figures.tried) + " of " + with_thousands(total) + " candidates";
  if (figures.seconds_left) text += " | " + time_left_text(*figures.seconds_left);
  return text;
}

}  // namespace bombsight
