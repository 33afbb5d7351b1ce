#pragma once

#include <QNetworkInformation>

#include "platform/network_connectivity.h"

// Connectivity from Qt's network-information backend. Where the platform has
// no backend, or the backend cannot tell, the machine counts as connected: a
// missing backend must never make the application look offline.
class QtNetworkConnectivity final : public NetworkConnectivity {
    Q_OBJECT

public:
    explicit QtNetworkConnectivity(QObject* parent = nullptr);

    QCoro::Task<QList<ConnectionKind>> checkConnectivity() override;

    static QList<ConnectionKind> kindsFor(QNetworkInformation::Reachability reachability,
                                          QNetworkInformation::TransportMedium medium);

private:
    QList<ConnectionKind> current() const;

    QNetworkInformation* m_info = nullptr;
};
