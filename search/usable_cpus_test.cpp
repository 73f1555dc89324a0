#include "search/usable_cpus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>
#include <vector>

namespace bombsight {
namespace {

// The CPUs this test may run on, by number.
std::vector<int> allowed_cpus() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  EXPECT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &mask)) cpus.push_back(cpu);
  }
  return cpus;
}

// What usable_cpus() says on a thread bound to `cpus`, as taskset or Slurm binds a process.
int count_when_bound_to(const std::vector<int>& cpus) {
  int count = 0;
  std::thread bound([&] {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (const int cpu : cpus) CPU_SET(cpu, &mask);
    if (sched_setaffinity(0, sizeof mask, &mask) == 0) count = usable_cpus();
  });
  bound.join();
  return count;
}

TEST(UsableCpus, CountsTheCpusOfTheAffinityNotOfTheMachine) {
  const std::vector<int> allowed = allowed_cpus();
  ASSERT_FALSE(allowed.empty());
  EXPECT_EQ(usable_cpus(), static_cast<int>(allowed.size()));
  // Bound to the first one, the first two (not side by side, where there are three), the last.
  struct Case {
    const char* name;
    std::vector<int> cpus;
  };
  std::vector<Case> cases{{"the first", {allowed.front()}}, {"the last", {allowed.back()}}};
  if (allowed.size() >= 2) cases.push_back({"two", {allowed[0], allowed.back()}});
  if (allowed.size() >= 3) cases.push_back({"all but one", {allowed.begin() + 1, allowed.end()}});
  for (const Case& c : cases) {
    EXPECT_EQ(count_when_bound_to(c.cpus), static_cast<int>(c.cpus.size())) << c.name;
  }
}

}  // namespace
}  // namespace bombsight
