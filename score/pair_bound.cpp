#include "score/pair_bound.h"

#include <algorithm>
#include <numeric>

#include "score/future_bound.h"
#include "score/own_distance.h"

namespace bombsight {

PairBound::PairBound(std::int64_t core_size, std::int64_t gap_limit, int mass_shift)
    : core_size_(core_size), gap_limit_(gap_limit), mass_shift_(mass_shift) {}

std::int64_t PairBound::weighed_volleys(const CandidatePlan& plan) const {
  return std::min(plan.volleys, volleys_weighed(core_size_, plan.generators));
}

void PairBound::start(const CandidatePlan& plan) {
  plan_ = &plan;
  generators_ = plan.generators;
  end_ = weighed_volleys(plan);
  ready_ = false;
  worlds_.fill(0);
  known_ = 0;
  if (caps_.size() < static_cast<std::size_t>(end_) + 1) {
    caps_.resize(static_cast<std::size_t>(end_) + 1);
    values_.resize(static_cast<std::size_t>(end_) + 1);
  }
  caps_[0] = values_[0] = 0;
  if (weights_generators_ != generators_ || weights_.size() < static_cast<std::size_t>(end_)) {
    weights_generators_ = generators_;
    const std::int64_t weighed = volleys_weighed(core_size_, generators_);
    weights_.assign(static_cast<std::size_t>(PairWorlds::padded(std::max(end_, weighed))), 0);
    for (std::size_t n = 0; n < weights_.size(); ++n) {
      weights_[n] = static_cast<std::uint32_t>(
          volley_weight(core_size_, generators_, static_cast<std::int64_t>(n)));
    }
  }
}

void PairBound::cap_by(std::size_t g, const PairWorlds::Gap* gaps, const std::int64_t* tails) {
  tails_[g][worlds_[g]] = tails;
  gaps_[g][worlds_[g]++] = gaps;
}

// A generator without a world is capped by its own nearest earlier cell, from the division steps
// of its step: its caps volley by volley, and their tails, as if from a world of its own.
void PairBound::prepare() {
  ready_ = true;
  for (std::size_t g = 0; g < static_cast<std::size_t>(generators_); ++g) {
    if (worlds_[g] > 0) continue;
    std::vector<PairWorlds::Gap>& caps = own_[g];
    caps.assign(static_cast<std::size_t>(PairWorlds::padded(end_)), 0);
    std::fill_n(caps.begin(), std::min<std::int64_t>(end_, 1),
                PairWorlds::gap_of(std::min(core_size_ - 1, gap_limit_)));
    const std::int64_t step = plan_->step[g];
    for_each_own_distance(core_size_, step, core_size_ / std::gcd(step, core_size_),
                          [&](std::int64_t nearest, std::int64_t from, std::int64_t until) {
                            if (from >= end_) return;
                            std::fill(caps.begin() + from, caps.begin() + std::min(until, end_),
                                      PairWorlds::gap_of(std::min(nearest - 1, gap_limit_)));
                          });
    gaps_[g][0] = caps.data();
    own_tails_[g].resize(static_cast<std::size_t>(PairWorlds::padded(end_) / PairWorlds::padding));
    PairWorlds::sum_tails(caps.data(), end_, gap_limit_, weights_.data(), own_tails_[g].data());
    tails_[g][0] = own_tails_[g].data();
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
void PairBound::block_caps(std::int64_t from, std::array<std::uint32_t, block>& caps) {
  caps.fill(0);
  std::array<PairWorlds::Gap, block> cap;
  for (std::size_t g = 0; g < static_cast<std::size_t>(generators_); ++g) {
    std::copy_n(gaps_[g][0] + from, block, cap.begin());
    for (std::size_t w = 1; w < worlds_[g]; ++w) take_least(cap, gaps_[g][w] + from);
    summed_ += static_cast<std::int64_t>(block * std::max<std::size_t>(worlds_[g], 1));
    if (gap_limit_ < PairWorlds::wide) {
      for (std::size_t i = 0; i < block; ++i) caps[i] += cap[i];
    } else {
      const auto widest = static_cast<std::uint32_t>(gap_limit_);
      for (std::size_t i = 0; i < block; ++i) {
        caps[i] += cap[i] == PairWorlds::wide ? widest : std::uint32_t{cap[i]};
      }
    }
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
  // Caps are added up volley by volley only as far as the decision needs: until the total runs
  // out, until what they gain alone beats the threshold, or until what they gain and what the
  // tails bound after them fail to.
  for (;;) {
    const auto known = static_cast<std::size_t>(known_);
    const std::int64_t caps = caps_[known] - caps_[v];
    if (caps > total) break;
    const std::int64_t value = values_[known] - values_[v];
    if (value > ahead) return false;
    if (known_ == end_) return true;
    // The rest of the candidate gains at most what its tails bound, or what the rest of the total
    // buys at the weight of the first volley after.
    if (value + std::min(tail(known_), (total - caps) * weights_[known]) <= ahead) return true;
    extend();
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

// known_ is a multiple of the block below end_.
std::int64_t PairBound::tail(std::int64_t from) const {
  const auto b = static_cast<std::size_t>(from / static_cast<std::int64_t>(block));
  std::int64_t sum = 0;
  for (std::size_t g = 0; g < static_cast<std::size_t>(generators_); ++g) {
    std::int64_t least = tails_[g][0][b];
    for (std::size_t w = 1; w < worlds_[g]; ++w) least = std::min(least, tails_[g][w][b]);
    sum += least;
  }
  return sum;
}

}  // namespace bombsight
