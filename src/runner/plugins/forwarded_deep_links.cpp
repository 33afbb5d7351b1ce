/*
 * Holds the launch link until it is first taken, and passes later non-empty links on as a signal
 * without storing them.
 */
#include "runner/plugins/forwarded_deep_links.h"

ForwardedDeepLinks::ForwardedDeepLinks(QString initialLink, QObject* parent)
    : DeepLinkSource(parent) {
    if (!initialLink.isEmpty()) {
        m_initialLink = std::move(initialLink);
    }
}

std::optional<QString> ForwardedDeepLinks::takeInitialLink() {
    return std::exchange(m_initialLink, std::nullopt);
}

void ForwardedDeepLinks::deliver(const QString& link) {
    if (!link.isEmpty()) {
        Q_EMIT linkReceived(link);
    }
}
