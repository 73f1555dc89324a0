#include "score/pair_bound.h"

#include <algorithm>
#include <numeric>

#include "score/future_bound.h"
#include "score/own_distance.h"

namespace bombsight {

PairBound::PairBound(std::int64_t core_size, std::int64_t gap_limit, int mass_shift)
    : core_size_(core_size), gap_limit_(gap_limit), mass_shift_(mass_shift) {}

std::int64_t PairBound::weighed_volleys(const CandidatePlan& plan) const {
  const std::int64_t weighed =
      core_size_ >= 256 ? (core_size_ - 256) / plan.generators + 1 : std::int64_t{0};
  return std::min(plan.volleys, weighed);
}

void PairBound::start(const CandidatePlan& plan) {
  plan_ = &plan;
  generators_ = plan.generators;
  end_ = weighed_volleys(plan);
  capped_ = ready_ = false;
  worlds_.fill(0);
  known_ = 0;
  if (caps_.size() < static_cast<std::size_t>(end_) + 1) {
    caps_.resize(static_cast<std::size_t>(end_) + 1);
    values_.resize(static_cast<std::size_t>(end_) + 1);
  }
  caps_[0] = values_[0] = 0;
  if (weights_generators_ != generators_ || weights_.size() < static_cast<std::size_t>(end_)) {
    weights_generators_ = generators_;
    const std::int64_t weighed = (core_size_ - 256) / generators_ + 1;
    weights_.assign(static_cast<std::size_t>(PairWorlds::padded(std::max(end_, weighed))), 0);
    for (std::size_t n = 0; n < weights_.size(); ++n) {
      weights_[n] = static_cast<std::uint32_t>(
          volley_weight(core_size_, generators_, static_cast<std::int64_t>(n)));
    }
  }
}

void PairBound::cap_by(std::size_t g, const PairWorlds::Gap* gaps) {
  gaps_[g][worlds_[g]++] = gaps;
  capped_ = true;
}

// A generator without a world is capped by its own nearest earlier cell, from the division steps
// of its step: its caps volley by volley, as if from a world of its own. Then the whole sum.
void PairBound::prepare() {
  ready_ = true;
  for (std::size_t g = 0; g < static_cast<std::size_t>(generators_); ++g) {
    if (worlds_[g] > 0) continue;
    std::vector<PairWorlds::Gap>& caps = own_[g];
    caps.assign(static_cast<std::size_t>(PairWorlds::padded(end_)), 0);
    std::fill_n(caps.begin(), std::min<std::int64_t>(end_, 1),
                static_cast<PairWorlds::Gap>(std::min(core_size_ - 1, gap_limit_)));
    const std::int64_t step = plan_->step[g];
    for_each_own_distance(core_size_, step, core_size_ / std::gcd(step, core_size_),
                          [&](std::int64_t nearest, std::int64_t from, std::int64_t until) {
                            if (from >= end_) return;
                            std::fill(
                                caps.begin() + from, caps.begin() + std::min(until, end_),
                                static_cast<PairWorlds::Gap>(std::min(nearest - 1, gap_limit_)));
                          });
    gaps_[g][0] = caps.data();
  }
  std::array<std::uint32_t, block> caps;
  whole_ = 0;
  for (std::int64_t from = 0; from < end_; from += static_cast<std::int64_t>(block)) {
    block_caps(from, caps);
    // The weights are 0 past the end.
    const std::uint32_t* weights = weights_.data() + from;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < block; ++i) {
      value += std::uint64_t{caps[i]} * std::uint64_t{weights[i]};
    }
    whole_ += static_cast<std::int64_t>(value);
  }
}

namespace {

// The least of `cap` and `gaps`, block by block; apart from the loop that calls it, so that the
// compiler sees that the two cannot overlap and vectorises it.
template <std::size_t block>
void take_least(std::array<PairWorlds::Gap, block>& cap, const PairWorlds::Gap* gaps) {
  std::array<PairWorlds::Gap, block> other;
  std::copy_n(gaps, block, other.begin());
  for (std::size_t i = 0; i < block; ++i) cap[i] = other[i] < cap[i] ? other[i] : cap[i];
}

}  // namespace

// Whole blocks, the padding past the end included: the loops then vectorise whole.
void PairBound::block_caps(std::int64_t from, std::array<std::uint32_t, block>& caps) const {
  caps.fill(0);
  std::array<PairWorlds::Gap, block> cap;
  for (std::size_t g = 0; g < static_cast<std::size_t>(generators_); ++g) {
    std::copy_n(gaps_[g][0] + from, block, cap.begin());
    for (std::size_t w = 1; w < worlds_[g]; ++w) take_least(cap, gaps_[g][w] + from);
    for (std::size_t i = 0; i < block; ++i) caps[i] += static_cast<std::uint32_t>(cap[i]);
  }
}

// Adds up the caps of the next block of volleys.
void PairBound::extend() {
  const std::int64_t from = known_;
  const std::int64_t until = std::min(from + static_cast<std::int64_t>(block), end_);
  const auto count = static_cast<std::size_t>(until - from);
  std::array<std::uint32_t, block> caps;
  block_caps(from, caps);
  for (std::size_t i = 0; i < count; ++i) {
    const auto n = static_cast<std::size_t>(from) + i;
    caps_[n + 1] = caps_[n] + caps[i];
    values_[n + 1] = values_[n] + caps[i] * weights_[n];
  }
  known_ = until;
}

bool PairBound::cannot_beat(std::int64_t volley, std::int64_t mass, Score score, Score threshold) {
  if (score > threshold) return false;
  if (volley >= end_) return true;
  // A threshold further ahead than any candidate here can gain counts as just that far.
  const std::uint64_t ahead_far =
      static_cast<std::uint64_t>(threshold) - static_cast<std::uint64_t>(score);
  const auto ahead = static_cast<std::int64_t>(
      std::min(ahead_far, static_cast<std::uint64_t>(FutureBound::most_gained)));
  // The gaps still to come, in whole gaps: at most the mass, which counts in fractions of one.
  // Without a mass, or with one beyond all caps, the caps alone count: one more than they can
  // ever add up to, small enough that the products below stay in 64 bits.
  const std::int64_t all_caps = generators_ * gap_limit_ * end_ + 1;
  const std::int64_t total = mass >= FutureBound::unlimited
                                 ? all_caps
                                 : std::min(((mass - 1) >> mass_shift_) + 1, all_caps);
  const auto v = static_cast<std::size_t>(volley);
  if (!ready_) prepare();
  while (known_ < volley) extend();
  // Caps are added up only as far as the total can reach, and no further once what they gain
  // alone beats the threshold.
  const std::int64_t head = std::min(end_, volley + reach);
  while (known_ < head && caps_[static_cast<std::size_t>(known_)] - caps_[v] <= total) {
    if (values_[static_cast<std::size_t>(known_)] - values_[v] > ahead) return false;
    extend();
  }
  const auto known = static_cast<std::size_t>(known_);
  if (caps_[known] - caps_[v] <= total) {
    // The total lasts beyond the caps added up: the rest of the candidate gains at most all its
    // caps there, or what the rest of the total buys at the weight of the first volley after.
    std::int64_t value = values_[known] - values_[v];
    if (known_ < end_) {
      const std::int64_t rest = total - (caps_[known] - caps_[v]);
      value += std::min(whole_ - values_[known], rest * weights_[known]);
    }
    return value <= ahead;
  }
  // The last volley u whose caps up to it the total affords whole, then part of volley u.
  const std::size_t u =
      static_cast<std::size_t>(std::upper_bound(caps_.begin() + static_cast<std::ptrdiff_t>(v),
                                                caps_.begin() + known_ + 1, caps_[v] + total) -
                               caps_.begin()) -
      1;
  const std::int64_t rest = total - (caps_[u] - caps_[v]);
  const std::int64_t value =
      values_[u] - values_[v] + std::min(values_[u + 1] - values_[u], rest * weights_[u]);
  return value <= ahead;
}

}  // namespace bombsight
