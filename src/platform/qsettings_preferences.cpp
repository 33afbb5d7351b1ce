/*
 * Keeps text preferences in one QSettings object. Both constructors prepare the backing file
 * before a value can be written, and each change is synced at once instead of waiting for the
 * event loop or the destructor.
 */
#include "platform/qsettings_preferences.h"

#include "platform/private_files.h"

namespace {

// The file holds the user's server address: made for the user alone before
// the first write, which keeps its mode from then on.
void preferencesFileMadePrivate(const QSettings& settings) {
#ifdef Q_OS_WIN
    if (settings.format() == QSettings::NativeFormat) {
        return;  // the registry
    }
#endif
    PrivateFiles::makeFile(settings.fileName());
}

}  // namespace

QSettingsPreferences::QSettingsPreferences()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Velkora"),
                                             QStringLiteral("velkora"))) {
    preferencesFileMadePrivate(*m_settings);
}

QSettingsPreferences::QSettingsPreferences(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {
    preferencesFileMadePrivate(*m_settings);
}

std::optional<QString> QSettingsPreferences::text(const QString& key) const {
    const QVariant value = m_settings->value(key);
    // A missing key gives an invalid variant. A value of another type counts as absent too and is
    // not converted: an INI entry with unquoted commas, for example, is read as a list and gives
    // nothing.
    if (!value.isValid() || value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

void QSettingsPreferences::setText(const QString& key, const QString& value) {
    m_settings->setValue(key, value);
    m_settings->sync();
}

void QSettingsPreferences::remove(const QString& key) {
    m_settings->remove(key);
    m_settings->sync();
}
