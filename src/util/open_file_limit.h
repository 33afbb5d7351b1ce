// The process's limit of open files. Every open box keeps a descriptor, so a
// user with many businesses needs far more than the usual soft limit of 1024.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace OpenFileLimit {

struct Change {
    std::uint64_t before = 0;
    std::uint64_t after = 0;
    // Why the limit could not be raised; empty when it was, or needed not be.
    std::string error;
};

// Raises the soft limit to the hard limit. Nothing when the system has no
// such limit (Windows).
std::optional<Change> raiseToHard();

// The console line that tells what raiseToHard() did; empty when the limit
// was already the hard limit.
std::string describe(const Change& change);

}  // namespace OpenFileLimit
