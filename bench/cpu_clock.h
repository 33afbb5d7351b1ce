// CPU clocks for rows that compare stores doing part of their work on
// threads of their own (LevelDB compacts in the background).
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <cstdint>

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

// Page faults taken so far, minor and major: `who` is RUSAGE_SELF (the
// process) or RUSAGE_THREAD (the calling thread). On a virtual machine each
// first touch of fresh memory costs tens of microseconds.
inline std::int64_t pageFaultsSoFar(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<std::int64_t>(usage.ru_minflt) + static_cast<std::int64_t>(usage.ru_majflt);
}

}  // namespace bench
