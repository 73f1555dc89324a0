#pragma once

#include <cstdint>

namespace bombsight {

inline constexpr int max_generators = 10;

// One generator's values in a candidate: it bombs offset, offset + increment, ...
struct Pair {
  std::int32_t offset = 0;
  std::int32_t increment = 0;

  friend bool operator==(const Pair&, const Pair&) = default;
};

}  // namespace bombsight
