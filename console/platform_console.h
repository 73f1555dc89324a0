#pragma once

#include <cstdio>
#include <string>
#include <vector>

// What sets one platform's console apart from another's: platform_console_posix.cpp and
// platform_console_windows.cpp.
namespace bombsight {

// Readies standard input and output before the program writes its first line.
void open_console();

// The arguments after the program's name, as the player typed them, in the bytes the program holds
// names in: as they come on POSIX systems, in UTF-8 from the UTF-16 command line on Windows.
std::vector<std::string> program_arguments(int argc, char** argv);

// Reads a character of `in` as getc() does, except that a read cut short by the break key is not
// taken for the end of input: it reads on.
int read_char(std::FILE* in);

// Whether the write to standard output that just failed went into a pipe whose reader has gone.
// Then the program ends quietly, as is usual on the platform: on POSIX systems SIGPIPE has ended it
// before the write could fail, unless it is ignored, and then the failure is reported like any
// other.
bool output_reader_gone();

// Whether `stream` is a terminal (a console on Windows) rather than a file or a pipe.
bool is_terminal(std::FILE* stream);

// Called once standard output is flushed, just before the program ends. A program that got a
// console window of its own keeps it open until the player has read its last lines.
void hold_console_window();

}  // namespace bombsight
