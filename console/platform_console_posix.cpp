#include <unistd.h>

#include "console/platform_console.h"

namespace bombsight {

// Lines end in a line feed already, the break key's signal handler restarts an interrupted read,
// SIGPIPE ends a program whose output pipe has no reader, and a terminal stays open after its
// programs end.
void open_console() {}

std::vector<std::string> program_arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int a = 1; a < argc; ++a) arguments.emplace_back(argv[a]);
  return arguments;
}

int read_char(std::FILE* in) { return std::getc(in); }

bool output_reader_gone() { return false; }

bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

void hold_console_window() {}

}  // namespace bombsight
