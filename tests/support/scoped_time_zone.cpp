/*
 * Switches the process's TZ variable and later restores its old value or its absence, calling
 * tzset() each time so the C library rereads it.
 */
#include "support/scoped_time_zone.h"

#include <cstdlib>
#include <ctime>

ScopedTimeZone::ScopedTimeZone(const char* zone)
    : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (m_hadZone) {
        qputenv("TZ", m_previous);
    } else {
        qunsetenv("TZ");
    }
    tzset();
}
