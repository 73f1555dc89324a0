// Builds a candidate, a core size and a target size from arbitrary bytes, and checks the fast
// scorers against the cell-by-cell model: the exact score whenever they give one, and never a cut
// for a candidate whose score beats the threshold. Cores are mostly small, so that simulations
// are quick, and now and then of 65,536 cells to about two million, where scores pass 2^31 and
// 2^32; the threshold lies near the exact score, where a cut is hardest to get right. Candidates
// of three generators or more are bounded by the worlds of their pairs too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "score/fast_scorer.h"
#include "score/score_candidate.h"

namespace {

// Reads the input front to back; past its end every read gives 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t next(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | (at_ < size_ ? data_[at_++] : 0);
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// An offset or increment: small, a multiple of the core, near a 32-bit limit, or any value.
std::int32_t draw_value(Bytes& bytes, std::int32_t core_size) {
  const std::uint32_t kind = bytes.next(1) % 8;
  const std::uint32_t raw = bytes.next(4);
  switch (kind) {
    case 0:
      return static_cast<std::int32_t>(raw % 7) * core_size;
    case 1:
      return std::numeric_limits<std::int32_t>::max() - static_cast<std::int32_t>(raw % 4);
    case 2:
      return std::numeric_limits<std::int32_t>::min() + static_cast<std::int32_t>(raw % 4);
    case 3:
      return static_cast<std::int32_t>(raw);
    case 4:
      return -static_cast<std::int32_t>(raw % static_cast<std::uint32_t>(core_size));
    default:
      return static_cast<std::int32_t>(raw % static_cast<std::uint32_t>(core_size));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bombsight;
  Bytes bytes(data, size);
  // A large core is `parts` stretches of `unit` cells, and its first generator steps by whole
  // stretches: home within `parts` volleys, it keeps the model's simulation short.
  const std::uint32_t size_kind = bytes.next(2);
  const bool large = size_kind >= 0xf000;
  const auto parts = static_cast<std::int32_t>(1 + (size_kind & 0x00ff));
  const auto unit = static_cast<std::int32_t>(
      large ? (65535 + parts) / parts + bytes.next(3) % ((1 << 21) / parts + 1) : 0);
  const auto core_size = large ? parts * unit : static_cast<std::int32_t>(1 + size_kind % 1024);
  const std::uint32_t target_kind = bytes.next(1);
  const std::int64_t drawn_target =
      target_kind < 16 ? 1 + bytes.next(4) % std::numeric_limits<std::int32_t>::max()
                       : 1 + bytes.next(1) % 300;
  const std::size_t generators = 1 + bytes.next(1) % max_generators;
  // The model's gap scans on a large core take up to parts * generators * (target_size + 1)
  // steps: 2^20 of them, which take scores beyond 2^32 on the largest cores.
  const std::int64_t widest_target =
      (std::int64_t{1} << 20) / (parts * static_cast<std::int64_t>(generators));
  const auto target_size =
      static_cast<std::int32_t>(large ? std::min(drawn_target, widest_target) : drawn_target);
  const bool shared_step = bytes.next(1) % 3 == 0;

  std::vector<Pair> pairs(generators);
  for (Pair& pair : pairs) {
    pair.offset = draw_value(bytes, core_size);
    pair.increment = draw_value(bytes, core_size);
  }
  pairs[0].offset = 0;  // as the dialog has it
  if (large) {
    const std::int32_t stretches = pairs[0].increment % parts;
    pairs[0].increment = (stretches == 0 ? parts : stretches) * unit;
  }
  if (shared_step) {
    for (Pair& pair : pairs) pair.increment = pairs[0].increment;
  }

  // One core for all inputs: a fresh one of two million cells would cost more than its simulation.
  static std::vector<std::uint8_t> cells;
  if (cells.size() < static_cast<std::size_t>(core_size)) {
    cells.resize(static_cast<std::size_t>(core_size));
  }
  const Score exact = score_candidate(core_size, target_size, pairs,
                                      std::span(cells).first(static_cast<std::size_t>(core_size)));
  // The threshold a few points around the exact score, or anywhere below it.
  const auto shift = static_cast<std::int8_t>(bytes.next(1));
  const Score threshold =
      shift == std::numeric_limits<std::int8_t>::min() ? exact / 2 : exact + shift / 16;

  // The tables of a core and target size are made once: making them is what a run does once.
  // Half the inputs go to tables whose pair worlds are all made on their first ask, so that a
  // candidate of three generators or more is bounded by its pairs' worlds; it is scored twice, the
  // second time finding the worlds the first one made (or, with the search's way of making them,
  // made on their second ask).
  const bool worlds_at_once = bytes.next(1) % 2 == 0;
  static std::map<std::tuple<std::int32_t, std::int32_t, bool>, std::unique_ptr<ScoringTables>>
      made;
  if (made.size() > 256) made.clear();
  std::unique_ptr<ScoringTables>& tables = made[{core_size, target_size, worlds_at_once}];
  if (!tables) {
    tables = std::make_unique<ScoringTables>(
        core_size, target_size,
        worlds_at_once ? PairWorlds::Policy{.build_at = 1, .learn = false} : PairWorlds::Policy{});
  }
  FastScorer scorer(*tables);
  ScoreLimit limit;
  limit.threshold = threshold;
  for (int time = 0; time < 2; ++time) {
    const std::optional<Score> fast = scorer.score(pairs, limit);
    if (fast ? *fast != exact : exact > threshold) std::abort();
  }
  return 0;
}
