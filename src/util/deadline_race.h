#pragma once

#include <QObject>

// Settles a wait with a deadline: emitted when the awaited task finishes first.
class DeadlineRace : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void settled();
};
