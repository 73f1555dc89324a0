#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "score/candidate.h"

namespace bombsight {

// An expression text as the dialog stored it: at most 127 characters and the terminating NUL.
inline constexpr std::size_t expression_text_size = 128;
using ExpressionText = std::array<char, expression_text_size>;

// A generator's specification: an offset loop around an increment loop, each given by the texts
// of its initialisation, condition and step.
struct Generator {
  ExpressionText offset_init{};
  ExpressionText offset_cond{};
  ExpressionText offset_step{};
  ExpressionText increment_init{};
  ExpressionText increment_cond{};
  ExpressionText increment_step{};
};

// Everything the dialog settles for a run; nothing of it changes once the search starts.
struct RunSetup {
  std::int32_t core_size = 8000;
  std::int32_t target_size = 100;
  int generator_count = 0;
  std::array<Generator, max_generators> generators{};
};

}  // namespace bombsight
