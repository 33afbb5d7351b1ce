#pragma once

#include <QUrl>

// Where links leave the application for the system's browser. The running
// application's opener is the one in the registry (tests put a fake there);
// without one the desktop's own handler opens the link.
class ExternalUrlOpener {
public:
    virtual ~ExternalUrlOpener() = default;
    virtual bool open(const QUrl& url) = 0;

    static ExternalUrlOpener& current();
    // Only http and https links with a host go out; anything else (files,
    // other schemes, relative links) is refused.
    static bool isWebLink(const QUrl& url);
    static bool openWebLink(const QUrl& url);
};
