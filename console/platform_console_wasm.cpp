#include "console/platform_console.h"

namespace bombsight {

// The page's engine reads and writes strings in memory, never a terminal.
void open_console() {}

int read_char(std::FILE* in) { return std::getc(in); }

bool output_reader_gone() { return false; }

bool is_terminal(std::FILE*) { return false; }

void hold_console_window() {}

}  // namespace bombsight
