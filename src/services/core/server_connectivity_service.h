#pragma once

#include <QObject>

#include "util/observable.h"

// Whether the last request to the application server got an answer. Only the
// HTTP client reports here; nothing is gated on the flag.
class ServerConnectivityService : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Rx<bool> reachable{true};

    void reportSuccess() { reachable.set(true); }
    void reportFailure() { reachable.set(false); }
};
