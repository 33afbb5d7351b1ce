#pragma once

#include <QObject>
#include <QVariant>

// Carries a dialog's result to the coroutine waiting for it, always from the
// event loop: the waiter never resumes inside the dialog's own code (a
// button's handler or the dialog's destruction). Only the first result
// counts.
class DialogResult : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void deliver(const QVariant& result);

Q_SIGNALS:
    void delivered(const QVariant& result);

private:
    bool m_delivered = false;
};
