#ifdef __linux__
#include <sched.h>

#include <cerrno>
#include <vector>
#endif

#include <thread>

#include "search/usable_cpus.h"

namespace bombsight {

int usable_cpus() {
#ifdef __linux__
  // The affinity is what taskset, Slurm's task binding and a container's cpuset set. A kernel
  // that counts more CPUs than the mask holds refuses it (EINVAL), so the mask grows until it fits.
  for (std::size_t sets = 1; sets <= 1024; sets *= 2) {
    std::vector<cpu_set_t> mask(sets);
    const std::size_t bytes = sets * sizeof(cpu_set_t);
    if (sched_getaffinity(0, bytes, mask.data()) == 0) {
      const int count = CPU_COUNT_S(bytes, mask.data());
      return count > 0 ? count : 1;
    }
    if (errno != EINVAL) break;
  }
#endif
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace bombsight
