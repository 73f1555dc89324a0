#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bombsight {

// What a terminal received from a run, the status line's bytes told apart from the rest. Drawing
// the line is "\r", its text and "\033[K"; erasing it, "\r\033[K".
struct Received {
  std::string rest;                // everything else, in order: what a run without the line writes
  std::vector<std::string> drawn;  // the texts drawn, in order
  std::string written_over;        // what came while a line was shown, but for echoed Ctrl-Cs
};

Received split_status(std::string_view bytes);

}  // namespace bombsight
