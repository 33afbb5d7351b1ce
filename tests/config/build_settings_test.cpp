// The settings unit the suites link is the shipped program's: every reader of
// the build's servers and names hands on the values the build was configured
// with.

#include <gtest/gtest.h>

#include "config/app_config.h"
#include "configured_settings.h"
#include "services/core/auth_settings.h"
#include "services/finance/currency_service.h"
#include "support/gtest_printers.h"

namespace {

TEST(BuildSettings, TheReadersGiveTheConfiguredServersAndNames) {
    EXPECT_EQ(AppConfig::defaultServerUrl(), QStringLiteral(VELKORA_CONFIGURED_SERVER_URL));
    const AuthSettings auth = AuthSettings::fromBuild();
    EXPECT_EQ(auth.identityServerUrl, QStringLiteral(VELKORA_CONFIGURED_IDENTITY_URL));
    EXPECT_EQ(auth.realm, QStringLiteral(VELKORA_CONFIGURED_REALM));
    EXPECT_EQ(auth.clientId, QStringLiteral(VELKORA_CONFIGURED_CLIENT_ID));
    EXPECT_EQ(auth.defaultServerUrl, QStringLiteral(VELKORA_CONFIGURED_SERVER_URL));
    EXPECT_EQ(CentralBankSettings::fromBuild().baseUrl,
              QStringLiteral(VELKORA_CONFIGURED_BANK_URL));
}

}  // namespace
