#pragma once

#include <QLibrary>
#include <QString>

#include "platform/app_host.h"

// The application library in the program's data folder and its one entry.
// The library stays loaded until the process ends: the application's objects
// and types live in it to the last moment.
class AppLibrary {
public:
    // The library file inside `dataFolder`.
    explicit AppLibrary(const QString& dataFolder);

    // Loads the library and resolves the entry; false with errorText() when
    // either cannot be had.
    bool load();
    AppEntryFunction entry() const { return m_entry; }
    QString errorText() const { return m_error; }
    QString fileName() const { return m_library.fileName(); }

    // The data folder beside the running program.
    static QString programDataFolder();

private:
    QLibrary m_library;
    AppEntryFunction m_entry = nullptr;
    QString m_error;
};
