/*
 * Checks a link first and only then looks up the opener, afresh for each link, so one registered
 * later takes over from the desktop fallback.
 */
#include "widgets/external_url_opener.h"

#include "util/registry.h"
#include "util/web_address.h"
#include "widgets/desktop_url_opener.h"

ExternalUrlOpener& ExternalUrlOpener::current() {
    if (ExternalUrlOpener* registered = Registry::global().tryFind<ExternalUrlOpener>()) {
        return *registered;
    }
    // Made on the first call that needs it and kept, so the returned reference stays valid.
    static DesktopUrlOpener desktop;
    return desktop;
}

bool ExternalUrlOpener::isWebLink(const QUrl& url) {
    return isWebAddress(url);
}

bool ExternalUrlOpener::openWebLink(const QUrl& url) {
    return isWebLink(url) && current().open(url);
}
