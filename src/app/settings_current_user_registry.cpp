/*
 * Writes one text value per call under the current user's registry root and turns a failed write
 * into an exception.
 */
#include "app/settings_current_user_registry.h"

#include "app/url_scheme_registrar.h"

#include <QSettings>

void SettingsCurrentUserRegistry::setText(const QString& key, const QString& valueName,
                                          const QString& data) {
    QSettings settings(QStringLiteral("HKEY_CURRENT_USER\\") + key, QSettings::NativeFormat);
    // Qt names a key's default value ".".
    settings.setValue(valueName.isEmpty() ? QStringLiteral(".") : valueName, data);
    // setValue returns no result, so a failure shows only in the status.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        throw UrlSchemeRegistrationError(QStringLiteral("cannot write HKEY_CURRENT_USER\\") + key);
    }
}
