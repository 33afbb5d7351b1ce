#pragma once

#include <QString>
#include <QUrl>

// The address a site's stored `siteUrl` links to: kept as it is when it
// already starts with "http://" or "https://" (in any letter case), else
// `barePrefix` put before the bare host. Invalid when the text does not
// parse as an address.
QUrl siteLink(const QString& siteUrl, const QString& barePrefix);
