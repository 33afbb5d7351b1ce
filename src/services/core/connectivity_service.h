#pragma once

#include <QObject>

#include <memory>

#include "platform/network_connectivity.h"
#include "util/observable.h"

// Whether the machine has any network connection, following the platform's
// connectivity source. Starts online so nothing is shown before the first check.
class ConnectivityService : public QObject {
    Q_OBJECT

public:
    explicit ConnectivityService(std::unique_ptr<NetworkConnectivity> source,
                                 QObject* parent = nullptr);

    Rx<bool> isOnline{true};

    // Registration hook: asks the source once and follows its changes.
    void onInit();
    void onClose();

private:
    QCoro::Task<> checkInitial();
    void apply(const QList<ConnectionKind>& kinds);

    std::unique_ptr<NetworkConnectivity> m_source;
    QMetaObject::Connection m_subscription;
};
