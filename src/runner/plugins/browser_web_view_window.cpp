/*
 * Passes a URL to the opener only when it is a web link; otherwise returns false.
 */
#include "runner/plugins/browser_web_view_window.h"

#include "widgets/external_url_opener.h"

bool BrowserWebViewWindow::open(const QUrl& url) {
    return ExternalUrlOpener::isWebLink(url) && m_opener.open(url);
}
