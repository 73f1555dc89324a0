#include "score/packed_core_scorer.h"

#include <algorithm>
#include <array>
#include <new>
#include <numeric>
#include <utility>

#include "score/core_math.h"
#include "score/packed_core.h"

namespace bombsight {
namespace {

// Without a bound to check, a simulation still looks this often whether it was cancelled.
constexpr std::int64_t longest_wait = 64;

// Runs f(0), f(1) .. f(count - 1), each index a constant, so that loops over generators unroll.
template <std::size_t count, class F>
void for_each_generator(F&& f) {
  [&]<std::size_t... g>(std::index_sequence<g...>) {
    (f(std::integral_constant<std::size_t, g>()), ...);
  }
  (std::make_index_sequence<count>());
}

}  // namespace

PackedCoreScorer::PackedCoreScorer(const ScoringTables& tables)
    : tables_(tables),
      future_(tables.core_size(), tables.gap_limit(), RunMass::shift),
      pair_bound_(tables.core_size(), tables.gap_limit(), RunMass::shift),
      words_(PackedCore::words_for(tables.core_size())),
      touched_(nullptr, Free{words_}) {}

// Clears what a simulation of `volleys` volleys (and the marks of the one after) left on the
// core: the words of every cell the generators stood on, and of their twins.
void PackedCoreScorer::unmark(const CandidatePlan& plan, std::int64_t volleys) {
  const std::int64_t core_size = tables_.core_size();
  const PackedCore core{touched_.get(), core_size};
  if (volleys * plan.generators >= static_cast<std::int64_t>(words_) / 4) {
    std::fill(touched_.get(), touched_.get() + words_, 0);
    return;
  }
  for (std::size_t g = 0; g < static_cast<std::size_t>(plan.generators); ++g) {
    std::int64_t cell = plan.start[g];
    for (std::int64_t n = 0; n <= volleys; ++n) {
      core.clear_words_of(cell);
      cell += plan.step[g];
      if (cell >= core_size) cell -= core_size;
    }
  }
}

// The bound is checked at volley starts, where no cell is pending and every gap still to come
// lies in an empty run. With `measured`, the empty runs beside each newly touched cell are
// measured, so that the bound on their mass follows every split and the gaps come for free.
// The number of generators is a template parameter so that the loops over them unroll.
template <std::size_t count, bool measured>
std::optional<Score> PackedCoreScorer::simulate(const CandidatePlan& plan, const ScoreLimit& limit,
                                                bool bounded, bool paired,
                                                const RunMass* run_mass) {
  const std::int64_t core_size = tables_.core_size();
  const std::int64_t gap_limit = tables_.gap_limit();
  const std::int64_t measure = measured ? run_mass->measure_limit() : 0;
  const PackedCore core{touched_.get(), core_size};
  std::array<std::int64_t, count> position, step;
  std::copy_n(plan.start.begin(), count, position.begin());
  std::copy_n(plan.step.begin(), count, step.begin());
  // The gap each generator's bomb of this volley finds once all its cells are marked, or -1 for a
  // generator that bombs nothing.
  std::array<std::int64_t, count> gap;
  Score score = 0;
  std::int64_t moves = 0;
  std::int64_t mass = FutureBound::unlimited;
  std::int64_t volley = 0;
  struct Cleanup {
    PackedCoreScorer& scorer;
    const CandidatePlan& plan;
    const std::int64_t& volley;
    const std::int64_t& moves;
    ~Cleanup() {
      scorer.unmark(plan, volley);
      scorer.moves_simulated_ += moves;
    }
  } cleanup{*this, plan, volley, moves};

  const std::int64_t last_volley = plan.volleys - 1;
  std::int64_t next_check = 8;  // the first look was before the simulation
  for (;; ++volley) {
    if (volley == next_check) {
      if (limit.cancelled.load(std::memory_order_relaxed)) return std::nullopt;
      // A check costs about as much as a volley of two generators, and most candidates are
      // dropped well after their first few volleys.
      next_check = volley + (bounded ? std::max<std::int64_t>(8, volley / 16) : longest_wait);
      if (bounded) {
        const Score threshold = limit.threshold.load(std::memory_order_relaxed);
        if (paired ? pair_bound_.cannot_beat(volley, mass, score, threshold)
                   : future_.cannot_beat(volley, mass, score, threshold)) {
          return std::nullopt;
        }
      }
    }
    // The cells all generators stand on count as touched for every gap of this volley; a cell
    // two generators share is bombed by the first of them only.
    for_each_generator<count>([&](auto g) {
      const std::int64_t cell = position[g];
      if (core.touched(cell)) {
        gap[g] = -1;
        return;
      }
      if constexpr (measured) {
        if (g == 0 && volley == 0) {
          mass = run_mass->after_first_cell();
          gap[g] = gap_limit;
        } else {
          const std::int64_t before = core.empty_before(cell, measure);
          const std::int64_t after = core.empty_after(cell, measure);
          mass += run_mass->split_change(before, after);
          gap[g] = std::min({before, after, gap_limit});
        }
        // The runs next to cells marked earlier in this volley may end at this one.
        for (std::size_t e = 0; e < g; ++e) {
          const std::int64_t ahead =
              cell >= position[e] ? cell - position[e] : cell - position[e] + core_size;
          gap[e] = std::min({gap[e], ahead - 1, core_size - ahead - 1});
        }
      } else {
        gap[g] = 0;
      }
      core.mark(cell);
    });
    // In the last volley the generators after the first one home take no turn.
    const std::size_t turns =
        volley == last_volley ? static_cast<std::size_t>(plan.last_turn) + 1 : count;
    for_each_generator<count>([&](auto g) {
      if (g >= turns) return;
      std::int64_t& cell = position[g];
      if (gap[g] >= 0) {
        const std::int64_t bomb_gap = measured ? gap[g] : core.gap_at(cell, gap_limit);
        score += bomb_gap * bomb_weight(core_size, moves + g);
      }
      const std::int64_t next = cell + step[g];
      cell = next >= core_size ? next - core_size : next;
    });
    moves += static_cast<std::int64_t>(turns);
    if (volley == last_volley) break;
  }
  return score;
}

// simulate<n, measured> for a plan of n generators.
template <bool measured>
std::optional<Score> PackedCoreScorer::simulate_any(const CandidatePlan& plan,
                                                    const ScoreLimit& limit, bool bounded,
                                                    bool paired, const RunMass* run_mass) {
  std::optional<Score> score;
  [&]<std::size_t... n>(std::index_sequence<n...>) {
    // The first n + 1 that matches runs; the rest of the disjunction is skipped.
    static_cast<void>(
        ((plan.generators == n + 1 &&
          (score = simulate<n + 1, measured>(plan, limit, bounded, paired, run_mass), true)) ||
         ...));
  }
  (std::make_index_sequence<max_generators>());
  return score;
}

void PackedCoreScorer::reserve_core() {
  if (!touched_) {
    touched_.reset(static_cast<std::uint64_t*>(reserve_zeroed(words_ * sizeof(std::uint64_t))));
    if (!touched_) throw std::bad_alloc();
  }
}

std::int64_t PackedCoreScorer::bound_by_pairs(const CandidatePlan& plan, std::int64_t& looks) {
  const std::int64_t end = pair_bound_.weighed_volleys(plan);
  if (end <= 0 || end > PairBound::longest) return 0;
  reserve_core();
  pair_bound_.start(plan);
  const std::int64_t core_size = tables_.core_size();
  const PackedCore core{touched_.get(), core_size};
  std::array<std::int64_t, max_generators> periods;
  for (std::size_t g = 0; g < static_cast<std::size_t>(plan.generators); ++g) {
    periods[g] = core_size / std::gcd(plan.step[g], core_size);
  }
  // A world follows its pair as long as the candidates of this many generators can gain: up to
  // the last volley that weighs anything, or until one of the two is home.
  const std::int64_t weighed = volleys_weighed(core_size, plan.generators);
  std::int64_t found = 0;
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(plan.generators); ++i) {
    for (std::size_t j = i + 1; j < static_cast<std::size_t>(plan.generators); ++j) {
      std::int64_t distance = plan.start[j] - plan.start[i];
      if (distance < 0) distance += core_size;
      const PairWorlds::Key key{plan.step[i], distance, plan.step[j],
                                std::min({weighed, periods[i], periods[j]}), plan.generators};
      const std::size_t slot = PairWorlds::slot_of(i, j);
      if (!worlds_->looks_in(slot)) continue;
      ++looks;
      const std::int64_t made = tally_.moves_in[slot];
      if (const PairWorlds::World* world = worlds_->find(key, slot, core, tally_)) {
        pair_bound_.cap_by(i, world->gaps_of(false), world->tails_of(false));
        pair_bound_.cap_by(j, world->gaps_of(true), world->tails_of(true));
        ++found;
      }
      world_moves_ += tally_.moves_in[slot] - made;
    }
  }
  return found;
}

// A look into the worlds' table costs about as much as this many moves, and so does adding up
// this many gaps.
constexpr std::int64_t moves_a_look = 3;
constexpr std::int64_t gaps_a_move = 32;

void PackedCoreScorer::tally(bool control, std::int64_t moves, std::int64_t looks,
                             std::int64_t found, std::int64_t summed) {
  if (control) {
    ++tally_.control_candidates;
    tally_.control_moves += moves;
  } else {
    ++tally_.candidates;
    tally_.moves += moves + looks * moves_a_look + summed / gaps_a_move;
    tally_.found += found;
  }
  if (++tallied_ % report_every == 0) worlds_->report(tally_);
}

std::optional<Score> PackedCoreScorer::score(const CandidatePlan& plan, const ScoreLimit& limit,
                                             bool bounded) {
  const RunMass* run_mass = bounded ? tables_.run_mass() : nullptr;
  // The worlds found stay alive until the reader ends, whichever way the candidate ends; then
  // the candidate is told to the worlds' learning.
  struct Reading {
    PackedCoreScorer& scorer;
    bool reading = false, control = false;
    std::int64_t moves = 0, summed = 0, looks = 0, found = 0;
    ~Reading() {
      if (!reading) return;
      scorer.reader_->end();
      if (scorer.worlds_->learns()) {
        scorer.tally(control, scorer.moves_simulated_ - moves, looks, found,
                     scorer.pair_bound_.summed() - summed);
      }
    }
  } reading{*this};
  bool paired = false;
  if (bounded) {
    if (plan.generators >= 3 && !worlds_asked_) {
      worlds_asked_ = true;
      worlds_ = tables_.pair_worlds();
      if (worlds_ != nullptr) reader_ = std::make_unique<PairWorlds::Reader>(*worlds_);
    }
    if (plan.generators >= 3 && worlds_ != nullptr) {
      reading.reading = true;
      reading.moves = moves_simulated_;
      reading.summed = pair_bound_.summed();
      reader_->start();
      // One candidate in control_every goes without worlds, while the search learns.
      reading.control = worlds_->learns() && ++controls_counted_ % PairWorlds::control_every == 0;
      if (!reading.control) {
        reading.found = bound_by_pairs(plan, reading.looks);
        paired = reading.found > 0;
      }
    }
    // Before anything is simulated: the first bomb's gap and then whatever the rest of the core
    // can yield. A candidate bounded by worlds needs no future bound of its own.
    if (!paired) future_.prepare(plan);
    const std::int64_t first_gap =
        std::min<std::int64_t>(tables_.core_size() - 1, tables_.gap_limit());
    const std::int64_t mass = run_mass != nullptr
                                  ? (first_gap << RunMass::shift) + run_mass->after_first_cell()
                                  : FutureBound::unlimited;
    const Score threshold = limit.threshold.load(std::memory_order_relaxed);
    if (paired ? pair_bound_.cannot_beat(0, mass, 0, threshold)
               : future_.cannot_beat(0, mass, 0, threshold)) {
      return std::nullopt;
    }
  }
  // Made by the first candidate that is simulated: a search whose candidates all have scorers of
  // their own never asks for memory by the cell.
  reserve_core();
  return run_mass != nullptr ? simulate_any<true>(plan, limit, bounded, paired, run_mass)
                             : simulate_any<false>(plan, limit, bounded, paired, nullptr);
}

}  // namespace bombsight
