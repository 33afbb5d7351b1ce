#include "services/core/auth_settings.h"

#include "config/app_config.h"
#include "config/build_settings.h"

AuthSettings AuthSettings::fromBuild() {
    return {QStringLiteral(VELKORA_IDENTITY_SERVER_URL), QStringLiteral(VELKORA_IDENTITY_REALM),
            QStringLiteral(VELKORA_IDENTITY_CLIENT_ID), AppConfig::defaultServerUrl()};
}
