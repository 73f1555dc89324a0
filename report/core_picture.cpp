#include "report/core_picture.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <vector>

namespace bombsight {
namespace {

// Viridis, from dark violet to light yellow: its lightness grows all the way, so that early and
// late read apart on any screen and in grey, and colour-blind players see the same order.
constexpr std::array<Rgb, 9> ramp{{{0x44, 0x01, 0x54},
                                   {0x47, 0x2d, 0x7b},
                                   {0x3b, 0x52, 0x8b},
                                   {0x2c, 0x72, 0x8e},
                                   {0x21, 0x91, 0x8c},
                                   {0x28, 0xae, 0x80},
                                   {0x5e, 0xc9, 0x62},
                                   {0xad, 0xdc, 0x30},
                                   {0xfd, 0xe7, 0x25}}};

// The colour `share` 256ths of the way from `from` to `to`, rounded to the nearest.
std::uint8_t between(std::uint8_t from, std::uint8_t to, std::int64_t share) {
  return static_cast<std::uint8_t>(
      (std::int64_t{from} * 256 + (std::int64_t{to} - from) * share + 128) / 256);
}

}  // namespace

std::span<const Rgb> shade_ramp() { return ramp; }

CoreLayout lay_out_core(std::int32_t core_size, std::int64_t most_dots) {
  assert(core_size > 0 && most_dots > 0);
  CoreLayout layout;
  layout.core_size = core_size;
  layout.cells_per_dot = (core_size + most_dots - 1) / most_dots;
  layout.dots = (core_size + layout.cells_per_dot - 1) / layout.cells_per_dot;
  // The fewest columns with columns² ≥ dots × 5/4.
  auto columns = static_cast<std::int64_t>(std::sqrt(static_cast<double>(layout.dots) * 1.25));
  while (columns * columns * 4 < layout.dots * 5) ++columns;
  while (columns > 1 && (columns - 1) * (columns - 1) * 4 >= layout.dots * 5) --columns;
  columns = std::min(columns, layout.dots);
  layout.columns = static_cast<int>(columns);
  layout.rows = static_cast<int>((layout.dots + columns - 1) / columns);
  return layout;
}

DotPlace place_of_cell(const CoreLayout& layout, std::int32_t cell) {
  const std::int64_t dot = cell / layout.cells_per_dot;
  return {static_cast<int>(dot % layout.columns), static_cast<int>(dot / layout.columns)};
}

Rgb bomb_shade(std::int64_t move, std::int64_t scale) {
  assert(move >= 0 && scale > 0);
  constexpr std::int64_t steps = ramp.size() - 1;
  // Where the move falls on the ramp, in 256ths of a step, in integers so that every platform
  // paints the same bytes.
  const std::int64_t place = std::min(move, scale) * steps * 256 / scale;
  const auto low = static_cast<std::size_t>(std::min(place / 256, steps - 1));
  const std::int64_t share = place - static_cast<std::int64_t>(low) * 256;
  const Rgb& from = ramp[low];
  const Rgb& to = ramp[low + 1];
  return {between(from.red, to.red, share), between(from.green, to.green, share),
          between(from.blue, to.blue, share)};
}

RgbImage draw_core(const CoreLayout& layout, std::span<const ScoredBomb> bombs,
                   std::int64_t scale) {
  // The first bomb on each dot; bombs come in the order they fell, so the first one found stays.
  constexpr std::int64_t none = -1;
  std::vector<std::int64_t> first(static_cast<std::size_t>(layout.dots), none);
  for (const ScoredBomb& bomb : bombs) {
    std::int64_t& move = first[static_cast<std::size_t>(bomb.cell / layout.cells_per_dot)];
    if (move == none) move = bomb.move;
  }

  RgbImage image;
  image.width = layout.columns;
  image.height = layout.rows;
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
  const std::int64_t places = std::int64_t{layout.columns} * layout.rows;
  for (std::int64_t dot = 0; dot < places; ++dot) {
    Rgb colour = past_the_core;
    if (dot < layout.dots) {
      const std::int64_t move = first[static_cast<std::size_t>(dot)];
      colour = move == none ? never_bombed : bomb_shade(move, scale);
    }
    image.pixels.insert(image.pixels.end(), {colour.red, colour.green, colour.blue});
  }
  return image;
}

}  // namespace bombsight
