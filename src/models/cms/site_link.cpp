/*
 * Makes a link from a stored address, adding the caller's prefix unless a web scheme already
 * leads.
 */
#include "models/cms/site_link.h"

QUrl siteLink(const QString& siteUrl, const QString& barePrefix) {
    const bool hasScheme = siteUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                           siteUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    // StrictMode makes QUrl refuse malformed text, where its default mode would try to repair it.
    return QUrl(hasScheme ? siteUrl : barePrefix + siteUrl, QUrl::StrictMode);
}
