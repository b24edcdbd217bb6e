// The processor count follows the affinity the program is started with, as
// `taskset -c 9-14 tarvo` gives it: six threads there, not the machine's all.
#include "platform/processors.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/parallel_drawing.h"

#if defined(__linux__)
#include <sched.h>

TEST(UsableProcessors, FollowTheAffinityOfTheCallingThread) {
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  std::vector<int> allowed;
  // The allowed processors need not start at 0 or be consecutive, so their numbers are collected.
  // The smaller sets below are picked from this list, since a set with no allowed processor would
  // be refused.
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &original)) allowed.push_back(cpu);
  EXPECT_EQ(UsableProcessors(), static_cast<int>(allowed.size()));

  for (size_t keep : {size_t{1}, size_t{2}}) {
    if (allowed.size() < keep) continue;
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (size_t i = 0; i < keep; ++i)
      CPU_SET(allowed[i], &fewer);
    ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
    EXPECT_EQ(UsableProcessors(), static_cast<int>(keep));
    EXPECT_EQ(MachineThreads(), static_cast<int>(keep));
    // The full set is restored after each round, so the next one and the tests after it start from
    // the original affinity.
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
  }
}
#endif

TEST(UsableProcessors, AreAtLeastOneAndAtMostTheMachinesCores) {
  int usable = UsableProcessors();
  EXPECT_GE(usable, 1);
  // The standard library may return 0 here when it cannot tell the number, and then there is no
  // upper bound to check.
  unsigned cores = std::thread::hardware_concurrency();
  if (cores != 0) {
    EXPECT_LE(usable, static_cast<int>(cores));
  }
}
