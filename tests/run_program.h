#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

namespace bombsight {

// What a finished run of a program left behind.
struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 if a signal ended it
  int signal = 0;   // the signal that ended it, if any
  bool timed_out = false;
};

struct ProgramLimits {
  double timeout_seconds = 60;
  rlim_t address_space = RLIM_INFINITY;
  std::vector<std::string> environment;  // NAME=value settings added for the run
  double interrupt_after_seconds = 0;    // sends SIGINT this long after the start, if not 0
};

// Runs `path` with `input` on its standard input and collects its standard output and error. A run
// that outlives the timeout is killed.
ProgramResult run_program(const std::string& path, const std::string& input,
                          const ProgramLimits& limits = {});

}  // namespace bombsight
