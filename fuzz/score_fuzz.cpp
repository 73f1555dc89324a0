// Builds a candidate, a core size and a target size from arbitrary bytes, and checks the fast
// scorers against the cell-by-cell model: the exact score whenever they give one, and never a cut
// for a candidate whose score beats the threshold. Cores are mostly small, so that most
// simulations are quick, and now and then of 65,536 cells to about two million, where scores pass
// 2^31 and 2^32; the threshold lies near the exact score, where a cut is hardest to get right.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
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
  const std::uint32_t size_kind = bytes.next(2);
  const auto core_size = static_cast<std::int32_t>(
      size_kind < 0xf000 ? 1 + size_kind % 1024
                         : 65536 + (size_kind & 0x0fff) * 512 + bytes.next(2) % 512);
  const std::uint32_t target_kind = bytes.next(1);
  const auto target_size = static_cast<std::int32_t>(
      target_kind < 16 ? 1 + bytes.next(4) % std::numeric_limits<std::int32_t>::max()
                       : 1 + bytes.next(1) % 300);
  const std::size_t generators = 1 + bytes.next(1) % max_generators;
  const bool shared_step = bytes.next(1) % 3 == 0;

  std::vector<Pair> pairs(generators);
  for (Pair& pair : pairs) {
    pair.offset = draw_value(bytes, core_size);
    pair.increment = draw_value(bytes, core_size);
  }
  pairs[0].offset = 0;  // as the dialog has it
  if (shared_step) {
    for (Pair& pair : pairs) pair.increment = pairs[0].increment;
  }

  std::vector<std::uint8_t> core(static_cast<std::size_t>(core_size));
  const Score exact = score_candidate(core_size, target_size, pairs, core);
  // The threshold a few points around the exact score, or anywhere below it.
  const auto shift = static_cast<std::int8_t>(bytes.next(1));
  const Score threshold =
      shift == std::numeric_limits<std::int8_t>::min() ? exact / 2 : exact + shift / 16;

  // The tables of a core and target size are made once: making them is what a run does once.
  static std::map<std::pair<std::int32_t, std::int32_t>, std::unique_ptr<ScoringTables>> made;
  if (made.size() > 256) made.clear();
  std::unique_ptr<ScoringTables>& tables = made[{core_size, target_size}];
  if (!tables) tables = std::make_unique<ScoringTables>(core_size, target_size);
  FastScorer scorer(*tables);
  ScoreLimit limit;
  limit.threshold = threshold;
  const std::optional<Score> fast = scorer.score(pairs, limit);
  if (fast ? *fast != exact : exact > threshold) std::abort();
  return 0;
}
