/*
 * Counts the CPUs this process may run on, falling back to the hardware count, and never returns
 * less than 1.
 */
#include "AvailableProcessorCount.h"

#include <sched.h>

#include <algorithm>
#include <thread>

int32_t AvailableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}
