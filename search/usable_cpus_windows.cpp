#include <windows.h>

#include <bit>
#include <thread>
#include <vector>

#include "search/usable_cpus.h"

namespace bombsight {

int usable_cpus() {
  // Within one processor group, the process's affinity mask says which of its CPUs it may use.
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    return std::popcount(static_cast<unsigned long long>(process));
  }
  // A process whose threads span several groups has no one mask: it may use every CPU of each.
  USHORT count = 0;
  GetProcessGroupAffinity(GetCurrentProcess(), &count, nullptr);
  if (count > 0) {
    std::vector<USHORT> groups(count);
    if (GetProcessGroupAffinity(GetCurrentProcess(), &count, groups.data()) != 0) {
      int cpus = 0;
      for (USHORT i = 0; i < count; ++i)
        cpus += static_cast<int>(GetActiveProcessorCount(groups[i]));
      if (cpus > 0) return cpus;
    }
  }
  const unsigned cpus = std::thread::hardware_concurrency();
  return cpus > 0 ? static_cast<int>(cpus) : 1;
}

}  // namespace bombsight
