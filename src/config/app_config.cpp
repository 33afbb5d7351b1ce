/*
 * Holds the base URL in one function-local static, seeded with the built-in default on first use
 * and overwritten by the setter.
 */
#include "config/app_config.h"

#include "config/build_settings.h"

namespace {

QString& currentBaseUrl() {
    static QString url = AppConfig::defaultServerUrl();
    return url;
}

}  // namespace

QString AppConfig::defaultServerUrl() {
    return QString::fromUtf8(BuildSettings::defaultServerUrl());
}

QString AppConfig::baseUrl() {
    return currentBaseUrl();
}

void AppConfig::setBaseUrl(const QString& url) {
    currentBaseUrl() = url;
}
