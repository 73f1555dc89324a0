#include "report/bomb_trace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <limits>
#include <numeric>

#include "score/core_math.h"

namespace bombsight {
namespace {

// A set of the numbers 0 .. size - 1 in which the neighbours of a number are a few word
// operations away: a bit a number, then levels of a bit for each word below that holds any, up to
// a level of one word.
class NumberSet {
 public:
  explicit NumberSet(std::size_t size) {
    std::size_t bits = std::max<std::size_t>(size, 1);
    do {
      bits = (bits + 63) / 64;
      levels_.emplace_back(bits);
    } while (bits > 1);
  }

  // Adds `n`; false if it was there already.
  bool insert(std::size_t n) {
    if (has(levels_[0], n)) return false;
    for (std::vector<std::uint64_t>& level : levels_) {
      const bool had_any = level[n / 64] != 0;
      level[n / 64] |= std::uint64_t{1} << (n % 64);
      if (had_any) break;
      n /= 64;
    }
    return true;
  }

  // The largest member below `n`, or the largest of all if there is none: the neighbour before
  // `n`, around the core. The set is not empty.
  std::size_t before(std::size_t n) const {
    for (std::size_t level = 0; level < levels_.size(); ++level, n /= 64) {
      const std::uint64_t below = levels_[level][n / 64] & ((std::uint64_t{1} << (n % 64)) - 1);
      if (below != 0) return down_to_highest(level, n / 64 * 64 + highest(below));
    }
    return down_to_highest(levels_.size() - 1, highest(levels_.back()[0]));
  }

  // The smallest member above `n`, or the smallest of all if there is none.
  std::size_t after(std::size_t n) const {
    for (std::size_t level = 0; level < levels_.size(); ++level, n /= 64) {
      const std::uint64_t above =
          n % 64 == 63 ? 0 : levels_[level][n / 64] & (~std::uint64_t{0} << (n % 64 + 1));
      if (above != 0) return down_to_lowest(level, n / 64 * 64 + lowest(above));
    }
    return down_to_lowest(levels_.size() - 1, lowest(levels_.back()[0]));
  }

 private:
  static bool has(const std::vector<std::uint64_t>& level, std::size_t n) {
    return (level[n / 64] >> (n % 64) & 1) != 0;
  }
  static std::size_t highest(std::uint64_t word) {
    return 63 - static_cast<std::size_t>(std::countl_zero(word));
  }
  static std::size_t lowest(std::uint64_t word) {
    return static_cast<std::size_t>(std::countr_zero(word));
  }
  // From a bit `n` set at `level`, the highest or lowest number beneath it.
  std::size_t down_to_highest(std::size_t level, std::size_t n) const {
    for (; level > 0; --level) n = n * 64 + highest(levels_[level - 1][n]);
    return n;
  }
  std::size_t down_to_lowest(std::size_t level, std::size_t n) const {
    for (; level > 0; --level) n = n * 64 + lowest(levels_[level - 1][n]);
    return n;
  }

  std::vector<std::vector<std::uint64_t>> levels_;  // levels_[0] holds a bit a number
};

}  // namespace

// Every cell the pattern can reach within the limit is known before it starts: bomber g stands
// on start + k × step at its k-th turn. So the trace numbers those cells in core order and keeps
// the touched ones as bits of that numbering. Its memory and time then grow with the moves
// followed, not with the core, and a bomb's neighbours are a few word operations away.
BombTrace trace_bombs(std::int32_t core_size, std::int32_t target_size, std::span<const Pair> pairs,
                      std::int64_t move_limit) {
  assert(core_size > 0 && target_size > 0 && move_limit >= 0);
  assert(pairs.size() <= static_cast<std::size_t>(max_generators));
  BombTrace trace;
  const std::int64_t length = pattern_length(core_size, pairs);
  trace.moves = std::min(length, move_limit);
  trace.complete = length <= move_limit;
  // Without bombers the model takes one turn on an empty record, which bombs nothing.
  if (trace.moves == 0 || pairs.empty()) return trace;

  // The cell of every turn up to the end of the volley of the last move, since the cells that
  // the bombers hold when a volley begins are touched then.
  const auto count = pairs.size();
  const auto turns = static_cast<std::size_t>((trace.moves + static_cast<std::int64_t>(count) - 1) /
                                              static_cast<std::int64_t>(count)) *
                     count;
  std::vector<std::int32_t> cell(turns);
  for (std::size_t g = 0; g < count; ++g) {
    std::int64_t position = reduce_into_core(pairs[g].offset, core_size);
    for (std::size_t turn = g; turn < turns; turn += count) {
      cell[turn] = static_cast<std::int32_t>(position);
      position = reduce_into_core(position + pairs[g].increment, core_size);
    }
  }

  // Each turn's cell as its number among the distinct cells in core order.
  std::vector<std::uint64_t> keys(turns);
  for (std::size_t turn = 0; turn < turns; ++turn) {
    keys[turn] = static_cast<std::uint64_t>(cell[turn]) << 32 | turn;
  }
  std::sort(keys.begin(), keys.end());
  std::vector<std::uint32_t> number(turns);
  std::vector<std::int32_t> cell_of_number;
  for (const std::uint64_t key : keys) {
    const auto at = static_cast<std::int32_t>(key >> 32);
    if (cell_of_number.empty() || cell_of_number.back() != at) cell_of_number.push_back(at);
    number[key & 0xFFFFFFFFu] = static_cast<std::uint32_t>(cell_of_number.size() - 1);
  }
  keys = {};

  // The untouched cells strictly between two touched ones, going up around the core; with a
  // single cell touched, the rest of the core lies on either side.
  const auto run_between = [&](std::size_t from, std::size_t to) {
    return reduce_into_core(std::int64_t{cell_of_number[to]} - cell_of_number[from] - 1, core_size);
  };
  const std::int64_t most_gap = std::int64_t{target_size} + 1;

  NumberSet touched(cell_of_number.size());
  trace.bombs.reserve(cell_of_number.size());
  for (std::size_t volley = 0; volley * count < turns; ++volley) {
    // Cells first held in this volley are pending: touched now, and bombed by the first bomber
    // in order that stands on them, before the volley ends.
    std::array<std::uint32_t, max_generators> pending{};
    std::size_t pending_count = 0;
    for (std::size_t turn = volley * count; turn < (volley + 1) * count; ++turn) {
      if (touched.insert(number[turn])) pending[pending_count++] = number[turn];
    }
    for (std::size_t turn = volley * count; turn < (volley + 1) * count; ++turn) {
      if (static_cast<std::int64_t>(turn) == trace.moves) return trace;
      const auto last_pending = pending.begin() + static_cast<std::ptrdiff_t>(pending_count);
      const auto found = std::find(pending.begin(), last_pending, number[turn]);
      // A bombed cell was scored already, by this bomber or an earlier one.
      if (found == last_pending) continue;
      *found = *(last_pending - 1);
      --pending_count;
      const std::size_t n = number[turn];
      const std::int64_t gap =
          std::min({run_between(touched.before(n), n), run_between(n, touched.after(n)), most_gap});
      trace.bombs.push_back({.cell = cell[turn],
                             .move = static_cast<std::int64_t>(turn),
                             .gap = static_cast<std::int32_t>(gap)});
    }
  }
  return trace;
}

std::int64_t pattern_length(std::int32_t core_size, std::span<const Pair> pairs) {
  if (pairs.empty()) return 1;
  const auto count = static_cast<std::int64_t>(pairs.size());
  std::int64_t shortest = std::numeric_limits<std::int64_t>::max();
  for (std::size_t g = 0; g < pairs.size(); ++g) {
    if (pairs[g].increment == 0) return 0;
    const std::int64_t step = reduce_into_core(pairs[g].increment, core_size);
    const std::int64_t own_moves = core_size / std::gcd(step, std::int64_t{core_size});
    shortest = std::min(shortest, (own_moves - 1) * count + static_cast<std::int64_t>(g) + 1);
  }
  return shortest;
}

}  // namespace bombsight
