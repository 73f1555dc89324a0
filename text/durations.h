#pragma once

#include <string>

namespace bombsight {

// A time spent, to the precision a player cares for in a report: "0.05 s", "42.3 s",
// "7 min 05 s", "3 h 02 min".
std::string duration_text(double seconds);

// A time told at a glance, as the status line's time left and a saved search's time spent are:
// whole seconds up to a minute, then minutes, hours and minutes, days and hours ("42 s", "7 min",
// "3 h 2 min", "2 days 4 h").
std::string rough_duration_text(double seconds);

}  // namespace bombsight
