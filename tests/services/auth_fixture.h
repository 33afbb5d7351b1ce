// A session service against real peers on 127.0.0.1: the test identity server
// and the test application server, real boxes in a temporary folder, the
// secure store in memory, preferences in a temporary file, the application
// clock standing still (the identity server issues and checks tokens on the
// same time), and the browser launcher replaced by one that records the pages.
#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <vector>

#include "peers/test_app_server.h"
#include "peers/test_identity_server.h"
#include "platform/memory_secure_store.h"
#include "platform/qsettings_preferences.h"
#include "services/core/auth_service.h"
#include "services/core/business_service.h"
#include "services/core/corporation_service.h"
#include "services/core/global_sync_service.h"
#include "services/core/scoped_auth_registration.h"
#include "services/core/server_connectivity_service.h"
#include "support/recording_url_opener.h"
#include "util/boxes/quorv_registry.h"
#include "util/clock.h"
#include "util/console.h"
#include "util/registry.h"
#include "widgets/external_url_opener.h"

class AuthFixture : public ::testing::Test {
protected:
    static constexpr int64_t kStartSeconds = 1'750'000'000;
    static constexpr const char* kUserId = "u-ayse";

    AuthFixture();
    ~AuthFixture() override;

    // A session service as a new start of the program makes it (same store,
    // preferences and boxes).
    void restart();
    // The same with another identity server.
    void restartWith(AuthSettings settings);
    // A new start of the whole program: the session and the box registry go
    // as the process ends, a new registry opens the same folder, and the new
    // session opens from the stored tokens.
    void restartProgram();
    // Ends the program without starting it again (the boxes closed).
    void endProgram();
    // Starts it after endProgram().
    void startProgram();

    // The user the identity server signs in: Ayşe with the given roles and
    // group paths, working with the server of `baseUrl` (a null: no claim;
    // by default the test application server).
    void setUser(const Json& roles, const Json& groups, std::optional<Json> baseUrl = {});
    // Three corporations and four businesses on the application server.
    void seedTenant();

    // Asks for the sign-in and plays the browser: the callback link.
    QString signInLink();
    // The whole sign-in; true when the session is open.
    bool signIn();
    // Tokens as a sign-in would leave them in the secure store.
    void storeTokens(const TestIdentityServer::TokenSet& tokens);

    // Moves the application clock and the identity server's clock together.
    void advance(std::chrono::seconds seconds);

    // The identity server's requests at that path.
    std::vector<RecordedRequest> identityRequests(const std::string& path) const;
    // The application server's requests at that path.
    std::vector<RecordedRequest> serverRequests(const std::string& path) const;

    QString appServerUrl() const { return QString::fromStdString(server.baseUrl()); }
    QString userBox(const char* base) const;
    QString businessBox(const char* base, const QString& businessId) const;
    bool boxHolds(const QString& box, const QString& id) const;
    void putRecord(const QString& box, const Json& record);
    // Puts a command into the user's journal as an offline write would.
    void queueUserCommand(const QString& id);
    size_t userCommandCount() const;

    ManualClock clock{kStartSeconds * 1'000'000};
    TestAppServer server;
    TestIdentityServer identity;
    QTemporaryDir folder;
    MemorySecureStore secureStore;
    QSettingsPreferences preferences{folder.filePath(u"preferences.ini"_qs)};
    ServerConnectivityService reachability;
    RecordingUrlOpener opener;
    ScopedConsoleCapture console;
    std::unique_ptr<QuorvRegistry> boxes;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<GlobalSyncService> sync;

    // The test peers' addresses.
    AuthSettings settings() const;

private:
    ScopedClock m_clockScope{clock};
    QString m_previousBaseUrl;
    Registry::ScopedOverride<ServerConnectivityService> m_reachabilityOverride{reachability};
    Registry::ScopedOverride<ExternalUrlOpener> m_openerOverride{opener};
    Registry::ScopedOverride<CorporationService> m_corporations{
        std::make_unique<CorporationService>()};
    Registry::ScopedOverride<BusinessService> m_businesses{std::make_unique<BusinessService>()};
    std::unique_ptr<Registry::ScopedOverride<QuorvRegistry>> m_boxesOverride;
    std::unique_ptr<ScopedAuthRegistration> m_authRegistration;
    std::unique_ptr<Registry::ScopedOverride<GlobalSyncService>> m_syncOverride;
};
