// Workloads measured in a process of their own: the bench starts itself again
// with kChildFlag, so that opening pays for a cold heap and its memory can be
// read from the kernel's counters.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bench {

inline constexpr const char* kChildFlag = "--open-read-child";
inline constexpr const char* kChildOpenOnlyFlag = "--open-child";

struct ChildResult {
    double seconds = 0;
    // CPU time of the whole process (every thread, kernel included) over the
    // same stretch: steadier than wall time on a shared machine.
    double cpuSeconds = 0;
    std::int64_t baselineKb = 0;  // resident before opening
    std::int64_t peakKb = 0;      // high-water mark, opening included
    std::int64_t restKb = 0;      // resident with the store open afterwards
    // The same two without pages mapped from files (the code of the libraries
    // a store first calls, such as the cipher's): the memory the store holds.
    std::int64_t baselineAnonKb = 0;
    std::int64_t restAnonKb = 0;
    // Page faults over the same stretch (minor and major): each first touch
    // of a fresh page of memory, as the application takes them.
    std::int64_t pageFaults = 0;
    std::uint64_t visited = 0;
};

// Runs `store` ("floor" reads the box file and computes its crc32 instead)
// on `folder` in a new process: open, then read every value, or with
// `readAll` false read one value only (the store at rest after opening).
ChildResult runInChild(const std::string& store, const std::filesystem::path& folder,
                       bool readAll = true);

// The child's side; returns the exit code.
int childMain(const std::string& store, const std::filesystem::path& folder, bool readAll);

}  // namespace bench
