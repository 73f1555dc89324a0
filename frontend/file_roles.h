#pragma once

#include <string>

#include "frontend/command_line.h"

namespace bombsight {

// Why the command line gives one place two roles (the state of --state, its lock file, the page of
// --report, each state of --merge), however their names are spelled and whether or not their files
// exist yet, as the line on standard error says it (without "bombsight: "); empty if it does not.
// Reads and writes nothing: a page must never take the place of a state, nor the lock's.
std::string file_roles_refusal(const CommandLine& options);

}  // namespace bombsight
