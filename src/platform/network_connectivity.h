// The platform's network-connectivity source: the kinds of connection the
// machine has now, and a signal whenever they change.
#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>

enum class ConnectionKind { None, Wifi, Ethernet, Mobile, Bluetooth, Vpn, Other };

class NetworkConnectivity : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~NetworkConnectivity() override = default;

    // The connection kinds of this moment; [None] when there is no connection.
    virtual QCoro::Task<QList<ConnectionKind>> checkConnectivity() = 0;

Q_SIGNALS:
    void connectivityChanged(const QList<ConnectionKind>& kinds);
};
