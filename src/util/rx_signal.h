#pragma once

#include <QObject>

// The notifier behind Rx and RxList (templates cannot carry signals themselves).
class RxSignal : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};
