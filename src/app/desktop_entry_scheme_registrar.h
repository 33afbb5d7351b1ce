#pragma once

#include "app/url_scheme_registrar.h"

// The scheme's handler on a freedesktop system, for the current user: a
// desktop entry for "x-scheme-handler/velkora" in the user's applications
// folder, made the default handler of the scheme in the user's mimeapps.list
// (other lines of that file stay as they are).
class DesktopEntrySchemeRegistrar : public UrlSchemeRegistrar {
public:
    static constexpr const char* kDesktopFileName = "velkora-url-handler.desktop";
    static constexpr const char* kMimeType = "x-scheme-handler/velkora";

    // Empty folders: the user's XDG data and configuration folders.
    explicit DesktopEntrySchemeRegistrar(QString dataHome = {}, QString configHome = {});

    void registerScheme(const QString& programPath) override;

    QString desktopFilePath() const;
    QString mimeAppsPath() const;

    static QString desktopEntry(const QString& programPath);
    // The program as the first word of the entry's Exec line: always quoted,
    // with the characters the format reserves escaped.
    static QString execProgram(const QString& programPath);
    // `mimeApps` with this entry as the scheme's default handler.
    static QString withDefaultHandler(const QString& mimeApps);

private:
    QString m_dataHome;
    QString m_configHome;
};
