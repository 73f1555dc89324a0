#pragma once

#include <string>
#include <string_view>

#include "frontend/command_line.h"

namespace bombsight {

// What an argument that is no option may have been meant for, when it names a file that can be
// read: the command that does it, with the other options as they were given. A state of a kept
// search is gone on with by --state ("to go on with the search kept in it: bombsight --state
// run.state"); any other file is taken for the answers of the dialog, which come from standard
// input ("to read the answers from it: bombsight < run.txt"). Empty when the argument names no
// file that can be read.
std::string stray_argument_hint(const ParsedCommandLine& parsed);

// `word` as the platform's shell takes it as one word: as it is when it holds nothing the shell
// reads otherwise, or else in quotes.
std::string shell_word(std::string_view word);

}  // namespace bombsight
