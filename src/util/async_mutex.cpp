/*
 * One flag marks the mutex as held, and each release signals the waiting coroutines through the
 * event loop.
 */
#include "util/async_mutex.h"

#include <QCoroSignal>

QCoro::Task<AsyncMutex::Lock> AsyncMutex::lock() {
    // One release wakes all waiters, and the first to resume takes the flag, so the others must
    // test it again and wait on.
    while (m_locked) {
        co_await qCoro(this, &AsyncMutex::released);
    }
    m_locked = true;
    co_return Lock(this);
}

void AsyncMutex::unlock() {
    m_locked = false;
    QMetaObject::invokeMethod(this, &AsyncMutex::released, Qt::QueuedConnection);
}
