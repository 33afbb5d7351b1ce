#pragma once

#include "app/url_scheme_registrar.h"

#include <QList>

class CurrentUserRegistry;

// The scheme's entries in the current user's registry: the key
// "Software\Classes\velkora" marked as a URL protocol, and the command that
// opens a link: the program's path in double quotes, a space, and "%1" in
// double quotes.
class WindowsUrlSchemeRegistrar : public UrlSchemeRegistrar {
public:
    struct Entry {
        QString key;
        QString valueName;
        QString data;
        bool operator==(const Entry&) const = default;
    };

    explicit WindowsUrlSchemeRegistrar(CurrentUserRegistry& registry) : m_registry(registry) {}

    void registerScheme(const QString& programPath) override;

    // In the order they are written.
    static QList<Entry> entries(const QString& programPath);

private:
    CurrentUserRegistry& m_registry;
};
