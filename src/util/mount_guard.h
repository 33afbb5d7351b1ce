// The "still shown" check after an await: a screen that may close while a
// coroutine waits takes a guard before the first co_await and returns as soon as
// `isMounted()` is false afterwards.
//
//     MountGuard guard(this);
//     const auto page = co_await m_controller->load();
//     if (!guard.isMounted()) co_return;
#pragma once

#include <QObject>
#include <QPointer>

template <typename T>
class MountGuard {
public:
    explicit MountGuard(T* object) : m_object(object) {}

    bool isMounted() const { return !m_object.isNull(); }
    explicit operator bool() const { return isMounted(); }
    T* get() const { return m_object.data(); }
    T* operator->() const { return m_object.data(); }

private:
    QPointer<T> m_object;
};
