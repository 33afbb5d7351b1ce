/*
 * Stores a poller's settings and ends its run on destruction.
 */
#include "util/poller.h"

Poller::Poller(QObject* owner, std::chrono::milliseconds interval, int checks)
    : m_owner(owner), m_interval(interval), m_checks(checks) {}

Poller::~Poller() {
    stop();
}
