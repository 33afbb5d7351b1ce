/*
 * Relays connectivity answers and change signals from a target it does not own, and answers Other
 * once that target is destroyed.
 */
#include "app/forwarding_connectivity.h"

ForwardingConnectivity::ForwardingConnectivity(NetworkConnectivity& target, QObject* parent)
    : NetworkConnectivity(parent), m_target(&target) {
    // Signal to signal: Qt drops the connection when either object dies.
    connect(&target, &NetworkConnectivity::connectivityChanged, this,
            &NetworkConnectivity::connectivityChanged);
}

QCoro::Task<QList<ConnectionKind>> ForwardingConnectivity::checkConnectivity() {
    if (!m_target) {
        // The program's plug-in is gone with its window: nothing to tell.
        co_return QList<ConnectionKind>{ConnectionKind::Other};
    }
    QList<ConnectionKind> kinds = co_await m_target->checkConnectivity();
    co_return kinds;
}
