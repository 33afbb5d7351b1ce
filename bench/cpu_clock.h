// CPU clocks for rows that compare stores doing part of their work on
// threads of their own (LevelDB compacts in the background).
#pragma once

#include <time.h>

namespace bench {

inline double cpuSecondsOf(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Every thread of the process, kernel time included.
inline double processCpuSeconds() {
    return cpuSecondsOf(CLOCK_PROCESS_CPUTIME_ID);
}
inline double threadCpuSeconds() {
    return cpuSecondsOf(CLOCK_THREAD_CPUTIME_ID);
}

}  // namespace bench
