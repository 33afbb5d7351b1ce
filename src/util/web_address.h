#pragma once

#include <QString>
#include <QUrl>

// An absolute http or https address with a host: the only kind of outside
// address the program opens or loads. Files, other schemes and relative
// addresses are refused. Inline, as the program shares its callers.
inline bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
