#include "score/future_bound.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "score/core_math.h"
#include "score/own_distance.h"

namespace bombsight {
namespace {

// A generator's cap from volley `from` on, until its next change.
struct CapChange {
  std::int64_t from;
  std::int64_t cap;
};

// The division steps of a step and a core size number at most about 46 below 2^31 cells, and
// each changes the cap at most once.
constexpr std::size_t most_changes = 64;

// Timelines kept per scorer, found by their steps.
constexpr std::size_t kept_timelines = 256;

}  // namespace

FutureBound::FutureBound(std::int64_t core_size, std::int64_t gap_limit, int mass_shift)
    : core_size_(core_size),
      gap_limit_(gap_limit),
      mass_shift_(mass_shift),
      timelines_(kept_timelines) {}

void FutureBound::prepare(const CandidatePlan& plan) {
  generators_ = plan.generators;
  cursor_ = 0;
  const auto steps = plan.steps();
  std::uint64_t hash = 0;
  for (std::int64_t step : steps)
    hash = (hash + static_cast<std::uint64_t>(step)) * 0x9e3779b97f4a7c15u;
  Timeline& timeline = timelines_[(hash >> 40) % kept_timelines];
  if (timeline.generators != plan.generators ||
      !std::equal(steps.begin(), steps.end(), timeline.steps.begin())) {
    timeline.generators = plan.generators;
    std::copy(steps.begin(), steps.end(), timeline.steps.begin());
    build(timeline, plan);
  }
  stretches_ = &timeline.stretches;
}

void FutureBound::build(Timeline& timeline, const CandidatePlan& plan) const {
  const std::int64_t core_size = core_size_;
  const std::int64_t gap_limit = gap_limit_;
  const int mass_shift = mass_shift_;
  std::vector<Stretch>& stretches = timeline.stretches;
  stretches.clear();
  // Volleys whose first move still has a positive weight; the simulation ends after
  // plan.volleys anyway.
  const std::int64_t end = std::min(plan.volleys, volleys_weighed(core_size, plan.generators));

  std::array<std::array<CapChange, most_changes>, max_generators> changes;
  std::array<std::size_t, max_generators> count{}, next{};
  const std::int64_t first_gap = std::min(core_size - 1, gap_limit);
  for (std::size_t g = 0; g < static_cast<std::size_t>(plan.generators); ++g) {
    changes[g][count[g]++] = {0, first_gap};
    const std::int64_t step = plan.step[g];
    const std::int64_t period = core_size / std::gcd(step, core_size);
    for_each_own_distance(core_size, step, period,
                          [&](std::int64_t nearest, std::int64_t from, std::int64_t) {
                            if (from < end && count[g] < most_changes) {
                              changes[g][count[g]++] = {from, std::min(nearest - 1, gap_limit)};
                            }
                          });
  }

  // Merge the generators' changes into stretches of constant total caps.
  std::array<std::int64_t, max_generators> cap{};
  std::int64_t caps = 0, mass = 0, value = 0;
  std::int64_t volley = 0;
  while (volley < end) {
    for (std::size_t g = 0; g < static_cast<std::size_t>(plan.generators); ++g) {
      while (next[g] < count[g] && changes[g][next[g]].from == volley) {
        caps += changes[g][next[g]].cap - cap[g];
        cap[g] = changes[g][next[g]].cap;
        ++next[g];
      }
    }
    std::int64_t until = end;
    for (std::size_t g = 0; g < static_cast<std::size_t>(plan.generators); ++g) {
      if (next[g] < count[g]) until = std::min(until, changes[g][next[g]].from);
    }
    stretches.push_back({volley, caps, mass, value,
                         caps > 0 ? 1.0 / static_cast<double>(caps << mass_shift) : 0.0});
    mass += (caps << mass_shift) * (until - volley);
    value += caps * weights(volley, until);
    volley = until;
  }
  stretches.push_back({end, 0, mass, value, 0.0});
}

// Every generator's move in volley n weighs at most the volley's first, w(n * G), and G of those
// are at most the weights of the G moves up to and including n * G, as weights never grow.
std::int64_t FutureBound::weights(std::int64_t from, std::int64_t until) const {
  const std::int64_t g = generators_;
  return positive_weights(core_size_, from * g - g + 1, (until - from) * g);
}

std::int64_t FutureBound::most_from(std::int64_t volley, std::int64_t mass, std::int64_t ceiling) {
  const std::vector<Stretch>& stretches = *stretches_;
  const std::size_t last = stretches.size() - 1;
  if (volley >= stretches[last].from) return 0;
  while (stretches[cursor_ + 1].from <= volley) ++cursor_;
  const Stretch& here = stretches[cursor_];
  // The stretches wholly after `volley` hold this much mass and value up to stretch j.
  const std::int64_t head_mass =
      (here.caps << mass_shift_) * (stretches[cursor_ + 1].from - volley);
  std::int64_t value = 0;
  std::size_t j = cursor_;
  std::int64_t from = volley;
  if (mass >= head_mass) {
    value = here.caps * weights(volley, stretches[cursor_ + 1].from);
    // Most looks end here: what follows only adds.
    if (value > ceiling) return value;
    mass -= head_mass;
    // The last stretch j whose start is still affordable.
    const std::int64_t base = stretches[cursor_ + 1].mass_before;
    auto affordable = std::upper_bound(
        stretches.begin() + static_cast<std::ptrdiff_t>(cursor_ + 1), stretches.end(), base + mass,
        [](std::int64_t m, const Stretch& s) { return m < s.mass_before; });
    j = static_cast<std::size_t>(affordable - stretches.begin()) - 1;
    value += stretches[j].value_before - stretches[cursor_ + 1].value_before;
    mass -= stretches[j].mass_before - base;
    from = stretches[j].from;
    if (j == last) return value;
  }
  // What is left buys whole volleys of stretch j, then part of one more. Counting a volley too
  // few or too many only values some mass at an earlier, never smaller weight, so a product with
  // the stretch's reciprocal in floating point, quicker than an integer division, does.
  const std::int64_t caps = stretches[j].caps;
  if (caps > 0) {
    const std::int64_t volley_mass = caps << mass_shift_;
    const std::int64_t whole =
        std::min(static_cast<std::int64_t>(static_cast<double>(mass) * stretches[j].per_volley),
                 stretches[j + 1].from - from);
    value += caps * weights(from, from + whole);
    const std::int64_t rest = mass - whole * volley_mass;
    if (from + whole < stretches[j + 1].from && rest > 0) {
      const std::int64_t part = ((rest - 1) >> mass_shift_) + 1;
      value += part * weights(from + whole, from + whole + 1);
    }
  }
  return value;
}

bool FutureBound::cannot_beat(std::int64_t volley, std::int64_t mass, Score score,
                              Score threshold) {
  // The bound is most_from() / G, rounded up; compared without dividing. A threshold further
  // ahead than any candidate here can gain counts as just that far, so that G times the distance
  // still fits.
  if (score > threshold) return false;
  const std::uint64_t ahead =
      static_cast<std::uint64_t>(threshold) - static_cast<std::uint64_t>(score);
  const auto reach = static_cast<std::uint64_t>(most_gained);
  const std::int64_t ceiling = generators_ * static_cast<std::int64_t>(std::min(ahead, reach));
  return most_from(volley, mass, ceiling) <= ceiling;
}

}  // namespace bombsight
