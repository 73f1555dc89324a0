#pragma once

#include <string>

namespace bombsight {

// The names of the columns of the console's ranking rows of `generator_count` bombers, two lines
// to put over them: each bomber's number, then "step", or "off" and "step", and "-> ratio". They
// line up with the rows while the rows' numbers have five digits at most.
std::string ranking_head(int generator_count);

}  // namespace bombsight
