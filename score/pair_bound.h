#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "score/candidate_plan.h"
#include "score/core_math.h"
#include "score/pair_worlds.h"
#include "score/score.h"

namespace bombsight {

// An upper bound on what a candidate of three generators or more can still add, from the worlds
// of its pairs (score/pair_worlds.h) as well as from the empty runs' mass.
//
// Why a world bounds each bomb. Take generator g's bomb in volley n of the candidate, and the
// world of g with any other generator h. When g takes its turn, the candidate's touched cells are
// every cell any generator stood on in volleys 0 .. n (each is marked pending at the start of its
// volley, and bombed in it); the world's are the cells g and h stood on in those volleys, a part
// of them. A gap only shrinks as cells are touched, so g's gap in the candidate is at most its gap
// in the world, both capped at the same gap limit. Where the world gives g nothing, its cell was
// touched before (by g or h in an earlier volley, or by h earlier in the same volley when h comes
// first), so in the candidate too it was pending before g's turn and is bombed by then, by the
// first generator to stand on it: g scores nothing there either. So each bomb's gap is at most the
// least of its gaps in the worlds of its pairs; a generator without a world is capped by the
// distance to its own nearest earlier cell, as in FutureBound. Every move of a volley weighs at
// most the volley's first, and negative weights only lower a score, so they count as 0.
//
// With the caps of every volley and the most the empty runs can still yield in all, the bombs to
// come gain at most what spending that total on the earliest volleys first, each up to its caps,
// gains, since weights never grow. The caps are added up volley by volley only as far as a look
// needs them to decide: beyond, each generator gains at most the least of its worlds' tails (its
// gaps there each times its volley's weight, summed), which the worlds keep by blocks of volleys.
// A look decides as the whole sum would, so a candidate dropped early never reads its worlds'
// later volleys.
class PairBound {
 public:
  // The longest candidate served, in volleys: beyond it the sums' memory would grow too large.
  static constexpr std::int64_t longest = std::int64_t{1} << 16;
  // The volleys of a stretch, over which worlds keep their gains summed (PairWorlds::World).
  static constexpr std::int64_t stretch = 4;

  // Bounds on a core of `core_size` cells, gaps up to `gap_limit`, and total gaps in units of
  // 2^mass_shift.
  PairBound(std::int64_t core_size, std::int64_t gap_limit, int mass_shift);

  // The volleys of `plan` that may gain anything: up to its end, or the last whose first move
  // still weighs something, whichever comes first.
  std::int64_t weighed_volleys(const CandidatePlan& plan) const;
  // The weight of the first move of volley n, or 0 where it is negative.
  static std::int64_t volley_weight(std::int64_t core_size, std::int64_t generators,
                                    std::int64_t n) {
    return std::max<std::int64_t>(bomb_weight(core_size, n * generators), 0);
  }

  // Starts on `plan`, with no world yet.
  void start(const CandidatePlan& plan);
  // Caps generator g's bombs by `gaps`, its gaps in a world, which cover every weighed volley,
  // and what they can gain from each block on by `tails` (PairWorlds::World).
  void cap_by(std::size_t g, const PairWorlds::Gap* gaps, const std::int64_t* tails);
  // The gaps added up so far, for weighing the bound's own work.
  std::int64_t summed() const { return summed_; }

  // Whether a candidate with `score` so far cannot end above `threshold`, when the bombs of
  // volleys `volley` .. end can add gaps summing to at most `mass` (in units of 2^mass_shift, or
  // FutureBound::unlimited).
  bool cannot_beat(std::int64_t volley, std::int64_t mass, Score score, Score threshold);

 private:
  static constexpr std::size_t block = PairWorlds::padding;
  void prepare();
  // The caps of volleys from .. from + block - 1 (within end_), summed over the generators.
  void block_caps(std::int64_t from, std::array<std::uint32_t, block>& caps);
  void extend();
  // What the generators gain at most from volley `from` on, by their tails.
  std::int64_t tail(std::int64_t from) const;

  std::int64_t core_size_;
  std::int64_t gap_limit_;
  int mass_shift_;
  const CandidatePlan* plan_ = nullptr;
  std::int64_t generators_ = 0;
  std::int64_t end_ = 0;  // the weighed volleys
  bool ready_ = false;    // own caps made
  // Each generator's worlds' gaps; for a generator without a world, its own caps.
  std::array<std::array<const PairWorlds::Gap*, max_generators - 1>, max_generators> gaps_{};
  std::array<std::array<const std::int64_t*, max_generators - 1>, max_generators> tails_{};
  std::array<std::size_t, max_generators> worlds_{};
  std::array<std::vector<PairWorlds::Gap>, max_generators> own_;
  std::array<std::vector<std::int64_t>, max_generators> own_tails_;
  // The weight of each volley's first move in candidates of weights_generators_ generators.
  std::vector<std::uint32_t> weights_;
  std::int64_t weights_generators_ = 0;
  // Over volleys 0 .. n - 1: caps_[n], all caps summed, and values_[n], the caps of each volley
  // times its weight. Known up to `known_`.
  std::vector<std::int64_t> caps_, values_;
  std::int64_t known_ = 0;
  std::int64_t summed_ = 0;
};

}  // namespace bombsight
