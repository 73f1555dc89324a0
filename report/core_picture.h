#pragma once

#include <cstdint>
#include <span>

#include "report/png_image.h"
#include "score/score_candidate.h"

namespace bombsight {

// How a core is laid out in its picture, as a core display shows it: cell 0 at the top left, rows
// of dots from left to right, each dot a stretch of cells_per_dot cells (the last maybe fewer).
struct CoreLayout {
  std::int32_t core_size = 0;
  std::int64_t cells_per_dot = 1;
  std::int64_t dots = 0;
  int columns = 0;  // about five columns to four rows
  int rows = 0;
};

// The layout of a core in at most `most_dots` dots: a dot for each cell where that many suffice.
CoreLayout lay_out_core(std::int32_t core_size, std::int64_t most_dots);

// The dot that shows `cell`, as column and row.
struct DotPlace {
  int column = 0;
  int row = 0;
};
DotPlace place_of_cell(const CoreLayout& layout, std::int32_t cell);

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The shade of a bomb thrown after `move` moves, on a scale of `scale` moves: from dark for the
// first to light at the end of the scale and beyond. The same on every platform, to the bit.
Rgb bomb_shade(std::int64_t move, std::int64_t scale);

// The colours that bomb_shade() passes through, from the first bomb to the end of the scale, as a
// legend draws them.
std::span<const Rgb> shade_ramp();

// The colour of a dot that no bomb has hit, and of the places past the end of the core.
inline constexpr Rgb never_bombed{255, 255, 255};
inline constexpr Rgb past_the_core{208, 208, 208};

// The picture of a pattern: each dot shaded by the first of `bombs` (in the order they fell) to
// hit any of its cells.
RgbImage draw_core(const CoreLayout& layout, std::span<const ScoredBomb> bombs, std::int64_t scale);

}  // namespace bombsight
