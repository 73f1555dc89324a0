#include "score/pair_worlds.h"

#include <algorithm>
#include <array>
#include <limits>

#include "score/core_math.h"
#include "score/packed_core.h"

namespace bombsight {
namespace {

// What the first pair worlds of a run may cost before the candidates have paid for them.
constexpr std::int64_t first_budget = std::int64_t{1} << 21;
// The pair worlds kept, in gaps; past this they are all dropped and made again as needed.
constexpr std::size_t most_kept = std::size_t{1} << 24;

}  // namespace

PairWorlds::PairWorlds(std::int64_t core_size, std::int64_t gap_limit)
    : core_size_(core_size), gap_limit_(gap_limit), budget_(first_budget) {}

PairWorlds::~PairWorlds() = default;

std::size_t PairWorlds::KeyHash::operator()(const Key& k) const {
  std::uint64_t hash = 0x9e3779b97f4a7c15u;
  for (std::int64_t value : {k.first_step, k.distance, k.second_step, k.volleys}) {
    hash = (hash ^ static_cast<std::uint64_t>(value)) * 0xff51afd7ed558ccdu;
    hash ^= hash >> 32;
  }
  return static_cast<std::size_t>(hash);
}

// The two generators' simulation, as in the candidate but for the end: it goes on for all the
// volleys asked for, whoever gets home first.
void PairWorlds::simulate(const Key& key, std::vector<std::uint16_t>& gaps) {
  if (words_.empty()) words_.resize(PackedCore::words_for(core_size_));
  const PackedCore core{words_.data(), core_size_};
  gaps.resize(static_cast<std::size_t>(2 * key.volleys));
  std::array<std::int64_t, 2> cell{0, key.distance};
  const std::array<std::int64_t, 2> step{key.first_step, key.second_step};
  for (std::int64_t n = 0; n < key.volleys; ++n) {
    // Both cells count as touched for both bombs of the volley; a cell both stand on is the
    // first one's.
    const bool first = core.touch(cell[0]);
    const bool second = core.touch(cell[1]);
    gaps[static_cast<std::size_t>(n)] =
        first ? static_cast<std::uint16_t>(core.gap_at(cell[0], gap_limit_)) : 0;
    gaps[static_cast<std::size_t>(key.volleys + n)] =
        second ? static_cast<std::uint16_t>(core.gap_at(cell[1], gap_limit_)) : 0;
    for (std::size_t g = 0; g < 2; ++g) {
      cell[g] += step[g];
      if (cell[g] >= core_size_) cell[g] -= core_size_;
    }
  }
  std::fill(words_.begin(), words_.end(), 0);
  moves_simulated_ += 2 * key.volleys;
}

const std::vector<std::uint16_t>* PairWorlds::world(const Key& key) {
  if (const auto found = worlds_.find(key); found != worlds_.end()) return &found->second;
  const std::int64_t cost = 2 * key.volleys;
  if (cost > budget_) return nullptr;
  budget_ -= cost;
  std::vector<std::uint16_t>& gaps = worlds_[key];
  simulate(key, gaps);
  kept_values_ += gaps.size();
  return &gaps;
}

bool PairWorlds::bound(const CandidatePlan& plan, std::vector<Score>& rest) {
  const std::int64_t generators = plan.generators;
  // Gaps are kept in 16 bits; moves of volleys from `weighed` on weigh nothing or less.
  if (generators < 3 || gap_limit_ > std::numeric_limits<std::uint16_t>::max() ||
      core_size_ < 256) {
    return false;
  }
  const std::int64_t weighed = (core_size_ - 256) / generators + 1;
  const std::int64_t end = std::min(plan.volleys, weighed);
  // Pair worlds may cost a quarter of what the candidates would cost simulated whole.
  budget_ = std::min(budget_ + plan.total_moves / 4, std::numeric_limits<std::int64_t>::max() / 2);

  // Room for every pair world of this candidate, made before any is looked up, so that the ones
  // found stay where they are while the others are made.
  const auto pairs = static_cast<std::size_t>(generators * (generators - 1) / 2);
  if (pairs * 2 * static_cast<std::size_t>(weighed) > most_kept) return false;
  if (kept_values_ + pairs * 2 * static_cast<std::size_t>(weighed) > most_kept) {
    worlds_.clear();
    kept_values_ = 0;
  }
  if (weights_generators_ != generators) {
    weights_generators_ = generators;
    weights_.resize(static_cast<std::size_t>(generators * weighed));
    for (std::int64_t g = 0; g < generators; ++g) {
      for (std::int64_t n = 0; n < weighed; ++n) {
        weights_[static_cast<std::size_t>(g * weighed + n)] =
            std::max<Score>(0, bomb_weight(core_size_, n * generators + g));
      }
    }
  }

  // For each generator, the least gap its pairs allow in each volley, times its weight.
  rest.assign(static_cast<std::size_t>(end) + 1, 0);
  least_.resize(static_cast<std::size_t>(end));
  for (std::int64_t g = 0; g < generators; ++g) {
    std::fill(least_.begin(), least_.end(), static_cast<std::uint16_t>(gap_limit_));
    bool found = false;
    for (std::int64_t h = 0; h < generators; ++h) {
      if (h == g) continue;
      const std::int64_t lo = std::min(g, h), hi = std::max(g, h);
      std::int64_t distance = plan.start[hi] - plan.start[lo];
      if (distance < 0) distance += core_size_;
      const std::vector<std::uint16_t>* gaps =
          world({plan.step[lo], distance, plan.step[hi], weighed});
      if (gaps == nullptr) continue;
      found = true;
      const std::uint16_t* mine = gaps->data() + (g == lo ? 0 : weighed);
      for (std::size_t n = 0; n < least_.size(); ++n) least_[n] = std::min(least_[n], mine[n]);
    }
    if (!found) return false;
    const Score* weight = weights_.data() + g * weighed;
    for (std::size_t n = 0; n < least_.size(); ++n) rest[n] += least_[n] * weight[n];
  }
  for (std::int64_t n = end - 1; n >= 0; --n) {
    rest[static_cast<std::size_t>(n)] += rest[static_cast<std::size_t>(n) + 1];
  }
  return true;
}

}  // namespace bombsight
