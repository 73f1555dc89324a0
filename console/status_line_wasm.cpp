#include "console/status_line_platform.h"

namespace bombsight {

// The page draws its own status from the workers' reports: there is no terminal to draw on.
bool is_pipe(std::FILE*) { return false; }

bool echoes_typed_lines(std::FILE*) { return false; }

int terminal_width() { return 0; }

void draw_terminal_line(std::string_view, std::size_t) {}

void erase_terminal_line(std::size_t) {}

}  // namespace bombsight
