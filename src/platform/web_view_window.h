// A web page shown apart from the application's own window.
#pragma once

#include <QUrl>

class WebViewWindow {
public:
    virtual ~WebViewWindow() = default;

    // Shows the page; false when the link is not an http or https address or
    // could not be shown.
    virtual bool open(const QUrl& url) = 0;
    // Closes what open() showed, where the platform can.
    virtual void close() = 0;
};
