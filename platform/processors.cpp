/*
 * Counts usable processors, preferring the thread's affinity mask on Linux to the machine's core
 * count.
 */
#include "platform/processors.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

int UsableProcessors() {
#if defined(__linux__)
  cpu_set_t usable;
  CPU_ZERO(&usable);
  if (sched_getaffinity(0, sizeof usable, &usable) == 0) {
    int count = CPU_COUNT(&usable);
    if (count > 0) return count;
  }
#endif
  unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency returns 0 when unknown.
  return cores == 0 ? 1 : static_cast<int>(cores);
}
