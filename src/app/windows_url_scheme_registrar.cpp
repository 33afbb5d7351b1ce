/*
 * Builds the registry values for a program path, then writes them in order; an exception stops the
 * loop with earlier values kept.
 */
#include "app/windows_url_scheme_registrar.h"

#include "app/current_user_registry.h"

#include <QDir>

QList<WindowsUrlSchemeRegistrar::Entry> WindowsUrlSchemeRegistrar::entries(
    const QString& programPath) {
    const QString scheme = QStringLiteral("Software\\Classes\\velkora");
    // The quotes keep a path with spaces in one piece, and Windows puts the link in place of %1.
    const QString command =
        u'"' + QDir::toNativeSeparators(programPath) + QStringLiteral("\" \"%1\"");
    return {
        {scheme, QStringLiteral("URL Protocol"), QStringLiteral("velkora")},
        {scheme + QStringLiteral("\\shell\\open\\command"), QString(), command},
    };
}

void WindowsUrlSchemeRegistrar::registerScheme(const QString& programPath) {
    for (const Entry& entry : entries(programPath)) {
        m_registry.setText(entry.key, entry.valueName, entry.data);
    }
}
