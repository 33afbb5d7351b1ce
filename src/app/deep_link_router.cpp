/*
 * Filters incoming links and passes sign-in callbacks to the exchange function. `start` feeds both
 * later links and the launch link into `route`, which calls the exchange only when `callbackCode`
 * finds a code.
 */
#include "app/deep_link_router.h"

#include "platform/deep_link_source.h"

#include <QUrl>

namespace {

// A query component with "+" read as a space and %XX as a byte.
QString deepLinkDecoded(QStringView part) {
    QString text = part.toString();
    // Done before percent-decoding, so an encoded plus survives: "a%2Bb+c" becomes "a+b c".
    text.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(text.toUtf8());
}

}  // namespace

DeepLinkRouter::DeepLinkRouter(DeepLinkSource& source, Exchange exchange, QObject* parent)
    : QObject(parent), m_source(&source), m_exchange(std::move(exchange)) {}

void DeepLinkRouter::start() {
    // A second call would connect the signal twice and exchange each link twice.
    if (m_started || !m_source) {
        return;
    }
    m_started = true;
    connect(m_source, &DeepLinkSource::linkReceived, this, &DeepLinkRouter::route);
    if (const std::optional<QString> initial = m_source->takeInitialLink()) {
        route(*initial);
    }
}

std::optional<QString> DeepLinkRouter::callbackCode(const QString& link) {
    if (!link.startsWith(QLatin1String(kCallbackPrefix))) {
        return std::nullopt;
    }
    // A "?" after the "#" belongs to the fragment, not to a query.
    QStringView beforeFragment(link);
    if (const qsizetype hash = beforeFragment.indexOf(u'#'); hash >= 0) {
        beforeFragment = beforeFragment.left(hash);
    }
    const qsizetype question = beforeFragment.indexOf(u'?');
    if (question < 0) {
        return std::nullopt;
    }
    const QStringView query = beforeFragment.mid(question + 1);
    for (QStringView pair : query.split(u'&')) {
        const qsizetype equals = pair.indexOf(u'=');
        const QStringView key = equals < 0 ? pair : pair.left(equals);
        if (deepLinkDecoded(key) == QLatin1String("code")) {
            // The first "code" wins. Without a value it gives an empty string, not nothing, so
            // `route` still calls the exchange.
            return equals < 0 ? QString() : deepLinkDecoded(pair.mid(equals + 1));
        }
    }
    return std::nullopt;
}

void DeepLinkRouter::route(const QString& link) {
    if (const std::optional<QString> code = callbackCode(link)) {
        m_exchange(link, *code);
    }
}
