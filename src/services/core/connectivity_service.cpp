/*
 * Keeps one online flag from two inputs, the first check and the source's change signal, both
 * ending in the same function. Closing ends only the signal connection.
 */
#include "services/core/connectivity_service.h"

#include <QPointer>

#include <algorithm>

ConnectivityService::ConnectivityService(std::unique_ptr<NetworkConnectivity> source,
                                         QObject* parent)
    : QObject(parent), m_source(std::move(source)) {}

void ConnectivityService::onInit() {
    checkInitial();
    m_subscription = connect(m_source.get(), &NetworkConnectivity::connectivityChanged, this,
                             &ConnectivityService::apply);
}

void ConnectivityService::onClose() {
    disconnect(m_subscription);
}

QCoro::Task<> ConnectivityService::checkInitial() {
    // The service may be destroyed while the check is awaited, so the guard is tested before any
    // member is touched.
    QPointer<ConnectivityService> self(this);
    const QList<ConnectionKind> kinds = co_await m_source->checkConnectivity();
    if (self) {
        apply(kinds);
    }
}

void ConnectivityService::apply(const QList<ConnectionKind>& kinds) {
    // One kind other than None is enough for online; an empty list gives offline.
    isOnline.set(std::any_of(kinds.begin(), kinds.end(),
                             [](ConnectionKind kind) { return kind != ConnectionKind::None; }));
}
