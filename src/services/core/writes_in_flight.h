#pragma once

#include <QObject>

#include <vector>

#include "services/core/queued_command_ref.h"

// The journaled writes whose first request is still running after its
// deadline. The replay passes them over until their answer is in, so one write
// never reaches the server twice. One set for the process.
class WritesInFlight : public QObject {
    Q_OBJECT

public:
    static WritesInFlight& instance();

    void begin(const QueuedCommandRef& ref);
    void end(const QueuedCommandRef& ref);
    bool contains(const QString& boxName, int64_t key, const LocalCommand& command) const;
    bool isEmpty() const { return m_writes.empty(); }
    size_t size() const { return m_writes.size(); }

Q_SIGNALS:
    void ended();

private:
    WritesInFlight() = default;

    std::vector<QueuedCommandRef> m_writes;
};
