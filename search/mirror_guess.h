#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "score/candidate.h"

namespace bombsight {

// What the scoring threads of a search guess together about mirror images (every offset and
// increment negated, which keeps the score): whether the memo may hold a candidate's mirror
// image, and whether it may still come. The guesses only decide what is looked up and what is
// remembered, never what a result is, so every thread notes and asks at once, in no order.
class MirrorGuess {
 public:
  explicit MirrorGuess(std::int32_t core_size);

  // The candidate is about to be scored.
  void note_handed_out(std::span<const Pair> pairs);
  // Its result was remembered.
  void note_remembered(std::span<const Pair> pairs) { remembered_.add(first_step(pairs)); }

  // Whether the memo may hold the candidate's result: a result is remembered under the candidate
  // and its mirror image alike, and a mirror's first step is the negated first step.
  bool may_be_remembered(std::span<const Pair> pairs) const {
    return remembered_.may_hold(negated(first_step(pairs)));
  }
  // Whether the candidate's mirror image may be handed out later: every later generator's values
  // must have been handed out negated already, unless a value is the first step, whose negation
  // comes with the mirror's first step. A candidate of middling cost is remembered only then, for
  // remembering costs about as much as scoring one.
  bool mirror_may_come(std::span<const Pair> pairs) const;

 private:
  // A set of cells of the core that may report cells it never held, but never misses one it
  // holds.
  class CellFilter {
   public:
    void add(std::uint32_t cell) {
      std::atomic<std::uint64_t>& word = words_[index(cell) / 64];
      const std::uint64_t bit = std::uint64_t{1} << (index(cell) % 64);
      // Set once and read ever after, a word stays in every core's cache.
      if ((word.load(std::memory_order_relaxed) & bit) == 0) {
        word.fetch_or(bit, std::memory_order_relaxed);
      }
    }
    bool may_hold(std::uint32_t cell) const {
      return (words_[index(cell) / 64].load(std::memory_order_relaxed) >> (index(cell) % 64) & 1) !=
             0;
    }

   private:
    static std::size_t index(std::uint32_t cell) {
      return static_cast<std::size_t>((cell * 0x9e3779b1u) >> 16);
    }
    std::array<std::atomic<std::uint64_t>, (std::size_t{1} << 16) / 64> words_{};
  };

  std::uint32_t cell_of(std::int32_t value) const;
  std::uint32_t first_step(std::span<const Pair> pairs) const {
    return cell_of(pairs[0].increment);
  }
  std::uint32_t negated(std::uint32_t cell) const {
    return cell == 0 ? 0 : static_cast<std::uint32_t>(core_size_) - cell;
  }

  std::int32_t core_size_;
  CellFilter remembered_;  // the first steps of the candidates remembered
  // The values of each later generator handed out so far, offsets and steps apart.
  std::array<CellFilter, 2 * (max_generators - 1)> handed_out_;
};

}  // namespace bombsight
