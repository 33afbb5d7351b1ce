#pragma once

#include <QString>

#include <stdexcept>

// A single send from the pending-records screen that did not deliver its
// command, with the text for the user.
class SyncException : public std::runtime_error {
public:
    explicit SyncException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }

private:
    QString m_message;
};
