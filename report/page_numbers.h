#pragma once

#include <cstdint>
#include <string>

namespace bombsight {

// A whole number with its thousands set apart by commas, as the page shows counts and scores:
// "20,000", "-1,234".
std::string with_commas(std::int64_t value);

// A time spent, to the precision a player cares for: "0.05 s", "42.3 s", "7 min 05 s",
// "3 h 02 min".
std::string duration_text(double seconds);

}  // namespace bombsight
