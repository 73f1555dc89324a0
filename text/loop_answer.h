#pragma once

#include <string>
#include <string_view>

namespace bombsight {

// A bomber's offset or step as the player could have typed it, from the texts the dialog kept:
// the single value, or the loop's start, condition and step ("a=1,a<8000,a=a+1"), without the
// line's end. A single value is kept with "0" for condition and step, which a loop written so
// means too.
std::string loop_answer(std::string_view start, std::string_view condition, std::string_view step);

}  // namespace bombsight
