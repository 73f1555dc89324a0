#pragma once

namespace bombsight {

// How many CPUs this process may run on, at least 1: the default number of threads of a search.
// Batch systems and containers give a process a few of the machine's CPUs by its affinity, and a
// thread per CPU of the machine would crowd them: usable_cpus_posix.cpp and
// usable_cpus_windows.cpp.
int usable_cpus();

}  // namespace bombsight
