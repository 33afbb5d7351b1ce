/*
 * Fills the sign-in settings from the build's constants and leaves the time limits at their
 * declared defaults.
 */
#include "services/core/auth_settings.h"

#include "config/app_config.h"
#include "config/build_settings.h"

AuthSettings AuthSettings::fromBuild() {
    return {QString::fromUtf8(BuildSettings::identityServerUrl()),
            QString::fromUtf8(BuildSettings::identityRealm()),
            QString::fromUtf8(BuildSettings::identityClientId()), AppConfig::defaultServerUrl()};
}
