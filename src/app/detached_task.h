#pragma once

#include <QCoroTask>

// Lets a task run on without anyone waiting for it; what it throws is
// dropped (its own failure handling has already said what needs saying).
template <typename T>
QCoro::Task<> runDetached(QCoro::Task<T> task) {
    try {
        co_await task;
    } catch (...) {
    }
}
