// Mutual exclusion between coroutines on the event loop: lock() suspends until
// no other holder is left. Waiters are woken from the event loop, never from
// inside the holder's release.
//
//     const AsyncMutex::Lock lock = co_await m_mutex.lock();
//     ... one at a time ...
#pragma once

#include <QCoroTask>
#include <QObject>

class AsyncMutex : public QObject {
    Q_OBJECT

public:
    // Holds the mutex until it is destroyed (or moved from and its target dies).
    class Lock {
    public:
        explicit Lock(AsyncMutex* mutex) : m_mutex(mutex) {}
        Lock(Lock&& other) noexcept : m_mutex(other.m_mutex) { other.m_mutex = nullptr; }
        Lock& operator=(Lock&&) = delete;
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        ~Lock() {
            if (m_mutex) {
                m_mutex->unlock();
            }
        }

    private:
        AsyncMutex* m_mutex;
    };

    using QObject::QObject;

    QCoro::Task<Lock> lock();
    bool isLocked() const { return m_locked; }

Q_SIGNALS:
    void released();

private:
    void unlock();

    bool m_locked = false;
};
