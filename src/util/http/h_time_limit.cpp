#include "util/http/h_time_limit.h"

#include "util/timeouts.h"

HTimeLimit HTimeLimit::inactivity() {
    return inactivity(Timeouts::current().httpInactivity);
}

HTimeLimit HTimeLimit::uploadOf(HTimeLimit limit, int64_t bytes) {
    // A transfer limit waits on the server's work without end by design.
    if (limit.m_total || limit.m_restsForAnswer) {
        return limit;
    }
    return limit.withTotal(Timeouts::current().uploadTotal(bytes));
}
