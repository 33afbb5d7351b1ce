/*
 * Passes a URL to QDesktopServices and returns whether that succeeded.
 */
#include "widgets/desktop_url_opener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
