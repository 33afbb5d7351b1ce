/*
 * Raises the process's soft limit of open files as far as the hard limit and puts the outcome into
 * words. The Change that raiseToHard() returns is what describe() turns into a line.
 */
#include "util/open_file_limit.h"

#ifndef _WIN32
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#endif

namespace OpenFileLimit {

namespace {

std::string limitText(std::uint64_t value) {
#ifndef _WIN32
    if (value == RLIM_INFINITY) {
        return "unlimited";
    }
#endif
    return std::to_string(value);
}

}  // namespace

std::optional<Change> raiseToHard() {
#ifdef _WIN32
    return std::nullopt;
#else
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return Change{0, 0, std::strerror(errno)};
    }
    // Both figures start as the current limit, so a failed setrlimit reports an unchanged one.
    Change change{limit.rlim_cur, limit.rlim_cur, {}};
    if (limit.rlim_cur == limit.rlim_max) {
        return change;
    }
    // The copy keeps rlim_max as it is, since setrlimit sets both limits at once.
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
        change.error = std::strerror(errno);
        return change;
    }
    change.after = raised.rlim_cur;
    return change;
#endif
}

std::string describe(const Change& change) {
    if (!change.error.empty()) {
        return "the open-file limit stays at " + limitText(change.before) + ": " + change.error;
    }
    if (change.after == change.before) {
        return {};
    }
    return "open-file limit raised from " + limitText(change.before) + " to " +
           limitText(change.after);
}

}  // namespace OpenFileLimit
