#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <stdexcept>

// A task that finishes when the test says so: with a value, or with an error.
class SignalGate : public QObject {
    Q_OBJECT

public:
    // Yields the value given to open(), or throws when fail() was called.
    QCoro::Task<int> wait();

    void open(int value) { Q_EMIT opened(value, false); }
    void fail() { Q_EMIT opened(0, true); }

Q_SIGNALS:
    void opened(int value, bool failed);
};
