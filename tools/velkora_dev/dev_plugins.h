#pragma once

#include "platform/deep_link_source.h"
#include "widgets/external_url_opener.h"

#include <QSocketNotifier>

#include <memory>

// Links typed (or pasted) on standard input, one a line, as if a later
// launch had forwarded them; the launch's own link comes from --link.
class StdinDeepLinks : public DeepLinkSource {
    Q_OBJECT

public:
    explicit StdinDeepLinks(std::optional<QString> initial, QObject* parent = nullptr);

    std::optional<QString> takeInitialLink() override;

private:
    void readLine();

    std::optional<QString> m_initial;
    std::unique_ptr<QSocketNotifier> m_input;
};

// Prints the address instead of opening a browser, so a sign-in can be
// finished by hand (or by a script) against a development server.
class PrintingUrlOpener : public ExternalUrlOpener {
public:
    bool open(const QUrl& url) override;
};
