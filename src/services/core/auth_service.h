// The signed-in session: sign-in through the identity server's page in the
// external browser (authorisation code with PKCE S256, a random state and
// nonce), the tokens in the secure store, their refresh before they run out,
// and everything the rest of the program asks about the user: the user record,
// roles, group paths, permissions, corporations and businesses with the
// current selection, and the module and screen checks built on them.
//
// One instance lives in the registry (registered also as SessionContext and
// SessionScope). Every field below is observable; readers redraw on change.
// It finds the box registry, the corporation and business services and, when
// registered, the journal replay in the registry when it needs them.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "models/core/business.h"
#include "models/core/corporation.h"
#include "models/core/user.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "services/core/auth_settings.h"
#include "services/core/identity_client.h"
#include "services/core/session_context_bridge.h"
#include "services/core/session_corporations.h"
#include "services/core/session_loader.h"
#include "services/core/token_store.h"
#include "util/clock_timer.h"
#include "util/json.h"
#include "util/observable.h"
#include "util/registry.h"
#include "util/scoped_state.h"
#include "util/session_scope.h"
#include "util/user_permissions.h"

class AuthService : public QObject,
                    public SessionContextBridge,
                    public SessionScope,
                    public SessionCorporations {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kTokenCheckInterval{30};
    // A token with less than this left is refreshed at the next check.
    static constexpr std::chrono::seconds kRefreshMargin{60};

    AuthService(SecureStore& secureStore, Preferences& preferences,
                AuthSettings settings = AuthSettings::fromBuild(), QObject* parent = nullptr);
    ~AuthService() override;

    Rx<bool> isLoggedIn{false};
    // A code exchange is running.
    Rx<bool> isLoading{false};
    // The stored session is being opened at start: until then nobody knows
    // whether the user is signed in.
    Rx<bool> isCheckingStoredSession{false};
    Rx<std::optional<User>> user;
    // The access token's group paths.
    RxList<QString> groups;
    // The access token's roles hold "admin" in any letter case.
    Rx<bool> isAdmin{false};
    RxList<QString> roles;
    Rx<UserPermissions> permissions{UserPermissions::empty()};
    RxList<Corporation> corporations;
    Rx<std::optional<QString>> selectedCorporationId;
    Rx<std::optional<Corporation>> selectedCorporation;
    RxList<Business> businesses;
    // The side menu may set this directly when the user picks a business;
    // the business's boxes are opened as it is set.
    Rx<std::optional<Business>> selectedBusiness;
    // The stored-session check could not reach the secure store; the sign-in
    // screen tells the user once and clears it.
    Rx<bool> secureStoreUnreachable{false};

    // The last refresh failed for another reason than a rejected refresh token.
    bool refreshFailedTransiently() const { return m_refreshFailedTransiently; }
    // The periodic token check runs.
    bool isAuthTimerActive() const { return m_authTimer.isActive(); }
    const AuthSettings& settings() const { return m_settings; }

    const RxList<Corporation>& observedCorporations() const override { return corporations; }
    const Rx<std::optional<QString>>& observedSelectedCorporationId() const override {
        return selectedCorporationId;
    }
    const RxList<Business>& observedBusinesses() const override { return businesses; }

    // Registers the service under its own type, SessionContext, SessionScope
    // and SessionCorporations; its hook then starts the stored-session check.
    static AuthService& registerIn(Registry& registry, std::unique_ptr<AuthService> service);
    // The registration hook: starts checkLoginStatus() from the event loop, so
    // it runs after every registration of start-up.
    void onInit();
    // Opens the stored session at start: as it is, after a refresh, or offline
    // from the stored tokens when the identity server cannot be reached.
    QCoro::Task<> checkLoginStatus();

    // Stores a new PKCE verifier, state and nonce, and opens the identity
    // server's sign-in page in the browser (through ExternalUrlOpener). Throws
    // SecureStoreError when the secure store cannot be reached.
    QCoro::Task<> login();
    // Takes the browser's "velkora://callback?code=...&state=..." link: trades
    // the code for tokens and opens the session. False when the link is
    // ignored (not a callback, no sign-in under way, another state) or the
    // exchange failed; true once the tokens are stored, also when opening the
    // session then failed (isLoggedIn tells).
    QCoro::Task<bool> exchangeCodeForToken(QUrl callbackLink);
    // True when new tokens were stored and the session reloaded.
    QCoro::Task<bool> refreshToken();
    // Ends the session here (after one bounded journal replay, wiping the
    // secure store but the box key a journal still needs) and at the identity
    // server.
    QCoro::Task<> logout();
    // The stored access token, or nothing.
    QCoro::Task<std::optional<QString>> getToken();

    void selectCorporation(const Corporation& corporation);
    void selectBusiness(std::optional<Business> business);
    // With no corporation selected every business, else those of the selected
    // corporation, in list order.
    std::vector<Business> businessesOfSelectedCorporation() const;
    // Whether the selected corporation has that screen switched on (every
    // screen is on while none is selected).
    bool isCorpScreenEnabled(const QString& key) const;
    bool hasModuleAccess(const QString& businessId, const QString& module) const;
    // The role in the business's "PdksManager" module.
    bool hasRoleInModule(const QString& businessId, const QString& role) const;

    // SessionContext (with the bridge) and SessionScope.
    QCoro::Task<QString> accessToken() override;
    std::optional<QString> selectedBusinessId() const override;
    std::optional<QString> currentUsername() const override;
    std::optional<QString> currentUserId() const override;
    QStringList businessIds() const override;

protected:
    std::optional<QString> contextCorporationId() const override;
    const UserPermissions& contextPermissions() const override;

private:
    QCoro::Task<> runStoredSessionCheck();
    QCoro::Task<> resumeOfflineSession(QString accessToken);
    QCoro::Task<bool> exchangeCode(QString code, QString verifier, std::optional<QString> nonce);
    QCoro::Task<> decodeAndStoreUser(QString idToken, QString accessToken);
    QCoro::Task<> openSession(QString idToken, QString accessToken);
    QCoro::Task<> saveTokens(Json answer);
    QCoro::Task<> checkTokenAndRefresh();
    QCoro::Task<> revokeSessionOnServer(QString refreshToken);
    QCoro::Task<> replayJournalBeforeSignOut();
    QCoro::Task<> wipeSecureStore();
    void initializeAuthTimer();
    void cancelAuthTimer();
    void resetSession();
    void openSelectedBusinessBoxes();
    // Ends the scopes the user or selection left (ScopedState).
    void followScope();

    AuthSettings m_settings;
    TokenStore m_tokens;
    IdentityClient m_identity;
    SessionLoader m_loader;
    ClockTimer m_authTimer;
    bool m_refreshFailedTransiently = false;
    ScopeTracker m_scopes;
};
