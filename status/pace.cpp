/*
 * Keeps a sliding window of notes and takes the rate from its two ends.
 */
#include "status/pace.h"

namespace bombsight {

void Pace::note(double seconds, std::uint64_t tried) {
  // The oldest note goes only when the second also lies a full window back: with notes at 0, 50
  // and 70 s, 0 stays because 50 is above 10.
  notes_.push_back({seconds, tried});
  while (notes_.size() > 2 && notes_[1].seconds <= seconds - window_seconds) notes_.pop_front();
}

std::optional<double> Pace::per_second() const {
  if (notes_.size() < 2) return std::nullopt;
  const Note& first = notes_.front();
  const Note& last = notes_.back();
  const double span = last.seconds - first.seconds;
  // This also keeps the unsigned difference from wrapping and the rate above zero for
  // seconds_for() to divide by.
  if (span < shortest_span_seconds || last.tried <= first.tried) return std::nullopt;
  return static_cast<double>(last.tried - first.tried) / span;
}

std::optional<double> Pace::seconds_for(std::uint64_t candidates) const {
  const std::optional<double> rate = per_second();
  if (!rate) return std::nullopt;
  return static_cast<double>(candidates) / *rate;
}

}  // namespace bombsight
