/*
 * Judges and compares server addresses through QUrl's strict parser. Acceptance looks at the text
 * as given, while comparison rebuilds both URLs from their parts and compares the resulting texts.
 * No host name is resolved on either path.
 */
#include "services/core/server_address.h"

#include <QHostAddress>
#include <QUrl>

namespace {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString withoutTrailingSlashes(QString text) {
    while (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    return text;
}

int defaultPortOf(const QString& scheme) {
    if (scheme == QLatin1String("https")) {
        return 443;
    }
    if (scheme == QLatin1String("http")) {
        return 80;
    }
    return -1;
}

}  // namespace

bool ServerAddress::isAcceptable(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty() ||
        !parsed.userInfo().isEmpty() || parsed.hasQuery() || parsed.hasFragment()) {
        return false;
    }
    const QString scheme = parsed.scheme();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && isLoopbackHost(parsed.host()));
}

QString ServerAddress::normalized(const QString& url) {
    const QString text = url.trimmed();
    QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty()) {
        return withoutTrailingSlashes(text).toLower();
    }
    parsed.setScheme(parsed.scheme().toLower());
    parsed.setHost(parsed.host().toLower());
    // QUrl::port() answers -1 when the URL names no port, the same value defaultPortOf gives for
    // other schemes, so that case changes nothing. https with port 443 loses it; http with port
    // 443 keeps it.
    if (parsed.port() == defaultPortOf(parsed.scheme())) {
        parsed.setPort(-1);
    }
    parsed.setPath(withoutTrailingSlashes(parsed.path(QUrl::FullyEncoded)), QUrl::StrictMode);
    return parsed.toString(QUrl::FullyEncoded);
}
