#include "util/http/h_time_limit.h"

#include "util/timeouts.h"

HTimeLimit HTimeLimit::inactivity() {
    return inactivity(Timeouts::current().httpInactivity);
}

HTimeLimit HTimeLimit::uploadOf(HTimeLimit limit, int64_t bytes) {
    if (limit.m_total) {
        return limit;
    }
    return limit.withTotal(Timeouts::current().uploadTotal(bytes));
}
