#include "text/durations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "text/numbers.h"

namespace bombsight {
namespace {

// Whole units, rounded to the nearest; the input is already bounded, so the conversion is exact.
std::uint64_t rounded(double value) { return static_cast<std::uint64_t>(std::llround(value)); }

}  // namespace

std::string duration_text(double seconds) {
  char text[64];
  if (!(seconds >= 0)) seconds = 0;
  seconds = std::min(seconds, 3.2e13);
  if (seconds < 9.995) {
    std::snprintf(text, sizeof text, "%.2f s", seconds);
  } else if (seconds < 59.95) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  } else if (seconds < 3599.5) {
    const auto whole = static_cast<long long>(std::llround(seconds));
    std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
  } else {
    const auto minutes = static_cast<long long>(std::llround(seconds / 60));
    std::snprintf(text, sizeof text, "%lld h %02lld min", minutes / 60, minutes % 60);
  }
  return text;
}

std::string rough_duration_text(double seconds) {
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

}  // namespace bombsight
