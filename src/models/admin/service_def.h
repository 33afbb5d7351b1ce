#pragma once

#include <QString>

// One back-end service of the status board: its path word, its Turkish name,
// and whether it is the gateway (whose management endpoints sit at the root).
struct ServiceDef {
    QString key;
    QString label;
    bool isGateway = false;
};
