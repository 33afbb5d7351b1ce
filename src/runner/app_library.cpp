/*
 * Loads the application library from one fixed path and keeps its entry function. load() checks
 * the file, loads it and looks up the symbol, stopping at the first failure with the reason in
 * m_error; entry() stays null until the lookup succeeds.
 */
#include "runner/app_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

AppLibrary::AppLibrary(const QString& dataFolder)
    : m_library(QDir(dataFolder).filePath(QStringLiteral(VELKORA_APP_LIBRARY_FILE))) {}

bool AppLibrary::load() {
    // Only the exact file in the data folder: never one found on a search path.
    if (!QFileInfo(m_library.fileName()).isFile()) {
        m_error = QStringLiteral("no application library at %1").arg(m_library.fileName());
        return false;
    }
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return false;
    }
    // The cast checks no signature: the exported function must really have this type.
    m_entry = reinterpret_cast<AppEntryFunction>(m_library.resolve(kAppEntrySymbol));
    if (!m_entry) {
        m_error = QStringLiteral("%1 has no entry %2")
                      .arg(m_library.fileName(), QLatin1String(kAppEntrySymbol));
        return false;
    }
    return true;
}

QString AppLibrary::programDataFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
}
