#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "score/candidate_plan.h"
#include "score/score.h"

namespace bombsight {

// A bound for candidates of three generators or more, from the worlds of their pairs. The pair
// world of generators g before h is the candidate with only those two: both move as in the
// candidate, and their cells count as touched as in the candidate, volley by volley, but no other
// generator's do. In the whole candidate, when g bombs in volley n, every cell the pair world has
// touched by then is touched too, and more; so g's bomb finds at most the gap it finds in the pair
// world (a gap only shrinks as cells are touched), and a cell that the pair world had touched
// before g stood on it was touched before in the candidate too, where g then bombs nothing. Each
// bomb's gap is thus at most the least of its gaps in the worlds of its pairs, and the score still
// to come at most the sum of those least gaps times each move's weight, where positive.
//
// A pair world depends on the two steps and the distance between the two starts only, so many
// candidates of a search share it; it is simulated once and kept. Simulating one costs as much as
// two generators' moves over all volleys of positive weight, so new ones are simulated only while
// what they cost in all stays below a share of what the candidates would cost simulated whole.
class PairWorlds {
 public:
  PairWorlds(std::int64_t core_size, std::int64_t gap_limit);
  ~PairWorlds();

  // Fills `rest` for `plan` (three generators or more): rest[n] bounds what the bombs of volleys
  // n .. end can add. False, and `rest` untouched, when some generator has no pair world to bound
  // it with: too costly to simulate, or the core too small for any weight to be positive.
  bool bound(const CandidatePlan& plan, std::vector<Score>& rest);

  // Moves simulated in pair worlds since this was made, for the benchmarks.
  std::int64_t moves_simulated() const { return moves_simulated_; }

 private:
  struct Key {
    std::int64_t first_step, distance, second_step, volleys;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  // The gaps of the first generator's bombs by volley, then the second's, 0 for a bomb on a cell
  // touched already; nullptr if the world is not kept and too costly to simulate now.
  const std::vector<std::uint16_t>* world(const Key& key);
  void simulate(const Key& key, std::vector<std::uint16_t>& gaps);

  std::int64_t core_size_;
  std::int64_t gap_limit_;
  std::unordered_map<Key, std::vector<std::uint16_t>, KeyHash> worlds_;
  std::size_t kept_values_ = 0;
  std::vector<std::uint64_t> words_;  // a packed core for the simulations, zeroed between them
  std::int64_t moves_simulated_ = 0;
  std::vector<Score> weights_;           // each generator's weights by volley, none below 0
  std::int64_t weights_generators_ = 0;  // the number of generators they are for
  std::vector<std::uint16_t> least_;     // one generator's least gaps by volley
  std::int64_t budget_ = 0;              // pair-world moves still affordable
};

}  // namespace bombsight
