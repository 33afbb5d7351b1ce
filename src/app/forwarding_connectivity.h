#pragma once

#include "platform/network_connectivity.h"

#include <QPointer>

// The program's connectivity plug-in handed to a service that owns its
// source: answers and change events pass through; the plug-in stays the
// program's.
class ForwardingConnectivity : public NetworkConnectivity {
    Q_OBJECT

public:
    explicit ForwardingConnectivity(NetworkConnectivity& target, QObject* parent = nullptr);

    QCoro::Task<QList<ConnectionKind>> checkConnectivity() override;

private:
    QPointer<NetworkConnectivity> m_target;
};
