#pragma once

#include "platform/web_view_window.h"

class ExternalUrlOpener;

// The web-view window of a build without a web engine: the page opens in the
// desktop's browser, a window apart from the application's as the plug-in
// promises. Only http and https addresses leave the program.
class BrowserWebViewWindow final : public WebViewWindow {
public:
    explicit BrowserWebViewWindow(ExternalUrlOpener& opener) : m_opener(opener) {}

    bool open(const QUrl& url) override;
    // The browser's window is the user's to close.
    void close() override {}

private:
    ExternalUrlOpener& m_opener;
};
