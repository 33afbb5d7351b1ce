#include "util/http/h_time_limit.h"

#include "util/timeouts.h"

HTimeLimit HTimeLimit::inactivity() {
    return inactivity(Timeouts::current().httpInactivity);
}
