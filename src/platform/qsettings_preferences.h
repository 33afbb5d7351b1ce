#pragma once

#include <QSettings>

#include <memory>

#include "platform/preferences.h"

// Preferences in the platform's settings store (an INI file under the user's
// configuration folder on Linux, the registry on Windows), or in a given file.
class QSettingsPreferences : public Preferences {
public:
    QSettingsPreferences();
    explicit QSettingsPreferences(const QString& iniFile);

    std::optional<QString> text(const QString& key) const override;
    void setText(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

private:
    std::unique_ptr<QSettings> m_settings;
};
