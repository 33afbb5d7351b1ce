#include "platform/qsettings_preferences.h"

QSettingsPreferences::QSettingsPreferences()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Velkora"),
                                             QStringLiteral("velkora"))) {}

QSettingsPreferences::QSettingsPreferences(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

std::optional<QString> QSettingsPreferences::text(const QString& key) const {
    const QVariant value = m_settings->value(key);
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
