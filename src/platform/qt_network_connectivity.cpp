/*
 * Turns Qt's reachability and transport medium into connection kinds. Queries and both change
 * signals go through current(), which passes the two values to kindsFor, so a listener and a
 * caller of checkConnectivity get the same answer for the same state.
 */
#include "platform/qt_network_connectivity.h"

QtNetworkConnectivity::QtNetworkConnectivity(QObject* parent) : NetworkConnectivity(parent) {
    if (QNetworkInformation::loadDefaultBackend()) {
        // Qt owns this instance; it is not deleted here.
        m_info = QNetworkInformation::instance();
    }
    // Without a backend no change is signalled, and current() keeps answering Other.
    if (!m_info) {
        return;
    }
    // Either property can change alone, as when Wi-Fi gives way to Ethernet, so both are watched.
    connect(m_info, &QNetworkInformation::reachabilityChanged, this,
            [this] { Q_EMIT connectivityChanged(current()); });
    connect(m_info, &QNetworkInformation::transportMediumChanged, this,
            [this] { Q_EMIT connectivityChanged(current()); });
}

QCoro::Task<QList<ConnectionKind>> QtNetworkConnectivity::checkConnectivity() {
    co_return current();
}

QList<ConnectionKind> QtNetworkConnectivity::current() const {
    if (!m_info) {
        return {ConnectionKind::Other};
    }
    return kindsFor(m_info->reachability(), m_info->transportMedium());
}

QList<ConnectionKind> QtNetworkConnectivity::kindsFor(
    QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium) {
    // Only a definite Disconnected gives None; unknown, local and site reachability go on to the
    // medium.
    if (reachability == QNetworkInformation::Reachability::Disconnected) {
        return {ConnectionKind::None};
    }
    switch (medium) {
        case QNetworkInformation::TransportMedium::Ethernet:
            return {ConnectionKind::Ethernet};
        case QNetworkInformation::TransportMedium::WiFi:
            return {ConnectionKind::Wifi};
        case QNetworkInformation::TransportMedium::Cellular:
            return {ConnectionKind::Mobile};
        case QNetworkInformation::TransportMedium::Bluetooth:
            return {ConnectionKind::Bluetooth};
        case QNetworkInformation::TransportMedium::Unknown:
            break;
    }
    return {ConnectionKind::Other};
}
