/*
 * Runs the user's session from the browser sign-in to the sign-out. Tokens come from a code
 * exchange or a refresh, are written to the token store first and are then given to the session
 * loader; isLoggedIn is raised last, from what the store holds. A repeating timer re-reads the
 * stored access token and refreshes it shortly before it expires. Sign-out stops the timer, lets
 * push and journal finish within limits, wipes the store, clears the fields and then tells the
 * identity server. Changes of user or selection reach the boxes and scopes through subscriptions
 * made in the constructor.
 */
#include "services/core/auth_service.h"

#include <QTimer>
#include <QUrlQuery>

#include <exception>

#include "services/core/global_sync_service.h"
#include "services/core/push_notification_service.h"
#include "services/core/session_lists.h"
#include "util/auth/authorization_request.h"
#include "util/auth/jwt.h"
#include "util/auth/jwt_error.h"
#include "util/boxes/box_catalog.h"
#include "util/boxes/quorv_registry.h"
#include "util/clock.h"
#include "util/console.h"
#include "util/deadline.h"
#include "util/json_fields.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "widgets/external_url_opener.h"

namespace {

QString authErrorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Only scheme, host and an empty path are compared; code and state sit in the query and are
// checked later by exchangeCodeForToken.
bool authIsCallbackLink(const QUrl& link) {
    const QUrl expected(AuthSettings::redirectUri());
    return link.scheme() == expected.scheme() && link.host() == expected.host() &&
           link.path().isEmpty();
}

// The constant true merely gives the task a result for awaitWithDeadline; the caller ignores it.
QCoro::Task<bool> authReplayJournal(GlobalSyncService* sync) {
    co_await sync->synchronize();
    co_return true;
}

QCoro::Task<bool> authUnregisterPush(PushNotificationService* push) {
    co_await push->unregisterDevice();
    co_return true;
}

// Waits at most about the given limit for the device to be unregistered, and does nothing when no
// push service is registered.
QCoro::Task<> authUnregisterPushBeforeSignOut(std::chrono::milliseconds limit) {
    PushNotificationService* push = Registry::global().tryFind<PushNotificationService>();
    if (!push) {
        co_return;
    }
    try {
        co_await awaitWithDeadline(authUnregisterPush(push), limit);
    } catch (const std::exception&) {
        // The device stays registered; sign-out goes on.
    }
}

}  // namespace

// Members are initialised in the order the class declares them, so m_settings must stay declared
// ahead of m_identity and m_loader, which both read it here.
AuthService::AuthService(SecureStore& secureStore, Preferences& preferences, AuthSettings settings,
                         QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_tokens(secureStore)
    , m_identity(*this, m_settings)
    , m_loader(*this, preferences, m_settings.defaultServerUrl) {
    // The task returned by the check is dropped; a QCoro task starts at once and runs on without
    // its handle.
    connect(&m_authTimer, &ClockTimer::timeout, this, [this] { checkTokenAndRefresh(); });
    // Subscribed first, so the boxes are open before any other reader of
    // the selection runs (sign-in opens them before it selects).
    selectedBusiness.subscribe(this, [this] { openSelectedBusinessBoxes(); });
    // Subscribed before any reader of these fields, so what belonged to the
    // scope left is gone before a screen is built for the new one.
    user.subscribe(this, [this] { followScope(); });
    // The scope is made of three ids, so a change of one field is enough to work it out again.
    selectedCorporationId.subscribe(this, [this] { followScope(); });
    selectedBusiness.subscribe(this, [this] { followScope(); });
}

AuthService::~AuthService() = default;

// Ownership moves into the registry; the returned reference is only borrowed from it.
AuthService& AuthService::registerIn(Registry& registry, std::unique_ptr<AuthService> service) {
    AuthService& registered = registry.put<AuthService>(std::move(service));
    registry.alias<SessionContext, AuthService>();
    registry.alias<SessionScope, AuthService>();
    registry.alias<SessionCorporations, AuthService>();
    return registered;
}

void AuthService::onInit() {
    // Set before the check is queued, so a screen built in between sees an undecided session and
    // not a signed-out user.
    isCheckingStoredSession.set(true);
    // The zero delay puts the check behind the running start-up code, and the context object
    // cancels it if the service is destroyed first.
    QTimer::singleShot(0, this, [this] { runStoredSessionCheck(); });
}

QCoro::Task<> AuthService::runStoredSessionCheck() {
    try {
        co_await checkLoginStatus();
    } catch (const std::exception& error) {
        AppConsole::line(QStringLiteral("Token kontrolü sırasında hata: ") + authErrorText(error));
    }
    // Reached after success and after a caught error alike, so the start-up state does not hang on
    // a failed check.
    isCheckingStoredSession.set(false);
}

// ---- Sign-in ----

QCoro::Task<> AuthService::login() {
    const AuthorizationRequest request = AuthorizationRequest::create(
        m_identity.endpoints().authorization(), m_settings.clientId, AuthSettings::redirectUri());
    // All three values are stored before the browser opens, because the callback is checked
    // against them. A second login() overwrites them, so a late answer to the first one fails the
    // state comparison.
    co_await m_tokens.write(TokenStore::kCodeVerifier, request.verifier);
    co_await m_tokens.write(TokenStore::kSignInState, request.state);
    co_await m_tokens.write(TokenStore::kSignInNonce, request.nonce);
    // Strict parsing keeps Qt from correcting the address that the request has already encoded.
    ExternalUrlOpener::openWebLink(QUrl(request.url, QUrl::StrictMode));
}

QCoro::Task<bool> AuthService::exchangeCodeForToken(QUrl callbackLink) {
    if (!authIsCallbackLink(callbackLink)) {
        co_return false;
    }
    // Each return below this point has to set it back to false.
    isLoading.set(true);
    const QUrlQuery query(callbackLink);
    std::optional<QString> verifier;
    std::optional<QString> state;
    std::optional<QString> nonce;
    std::optional<QString> failure;
    try {
        verifier = co_await m_tokens.read(TokenStore::kCodeVerifier);
        state = co_await m_tokens.read(TokenStore::kSignInState);
        nonce = co_await m_tokens.read(TokenStore::kSignInNonce);
    } catch (const std::exception& error) {
        failure = authErrorText(error);
    }
    if (failure) {
        AppConsole::line(QStringLiteral("Token exchange error: ") + *failure);
        isLoading.set(false);
        co_return false;
    }
    // No verifier means no sign-in is under way. A callback opened a second time also ends here
    // once deleteSignIn() has run.
    if (!verifier) {
        isLoading.set(false);
        co_return false;
    }
    // A link that is not the answer to our own sign-in (forged, or of an
    // older one) leaves the sign-in under way alone.
    if (!state || !query.hasQueryItem(QStringLiteral("state")) ||
        query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != *state) {
        AppConsole::line(QStringLiteral("Giriş dönüşü yok sayıldı: state eşleşmiyor."));
        isLoading.set(false);
        co_return false;
    }
    // The value is decoded, so "a%2Fb" in the link is handed on as "a/b". A link without a code
    // gives an empty text, which exchangeCode rejects.
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    const bool exchanged = co_await exchangeCode(code, *verifier, nonce);
    try {
        // Done after a failed exchange too, so the next attempt has to begin with login(). An
        // error while deleting is logged and does not change the result.
        co_await m_tokens.deleteSignIn();
    } catch (const std::exception& error) {
        AppConsole::line(QStringLiteral("Token exchange error: ") + authErrorText(error));
    }
    isLoading.set(false);
    co_return exchanged;
}

// Nothing is stored until the status, the shape of the answer and the nonce have all been checked,
// so a rejected answer leaves the stored tokens as they were.
QCoro::Task<bool> AuthService::exchangeCode(QString code, QString verifier,
                                            std::optional<QString> nonce) {
    std::optional<QString> failure;
    try {
        if (code.isEmpty()) {
            throw std::runtime_error("the callback carries no code");
        }
        const HResponse response = co_await m_identity.exchangeCode(code, verifier);
        if (response.statusCode != 200) {
            AppConsole::line(QStringLiteral("Token Failed: Http %1, Body: %2")
                                 .arg(response.statusCode)
                                 .arg(response.text()));
            co_return false;
        }
        const Json answer = response.json();
        // The order matters: operator[] on a const Json requires the key to exist, so contains()
        // has to be asked first.
        if (!answer.is_object() || !answer.contains("id_token") ||
            !answer["id_token"].is_string() || !answer.contains("access_token") ||
            !answer["access_token"].is_string()) {
            throw std::runtime_error("the token answer lacks id_token or access_token");
        }
        const QString idToken = JsonQt::text(answer["id_token"]);
        const QString accessToken = JsonQt::text(answer["access_token"]);
        // Tokens issued for another sign-in than ours are not taken.
        if (JsonFields::text(Jwt::payload(idToken), "nonce") != nonce) {
            throw std::runtime_error("the identity token's nonce does not match the sign-in");
        }
        // Must come before the session is opened, since openSession reads the access token back
        // from the store to decide isLoggedIn.
        co_await saveTokens(answer);
        co_await decodeAndStoreUser(idToken, accessToken);
        // The timer starts even if opening the session failed; its checks then return at once
        // while isLoggedIn is false.
        initializeAuthTimer();
    } catch (const std::exception& error) {
        failure = authErrorText(error);
    }
    if (failure) {
        AppConsole::line(QStringLiteral("Token exchange error: ") + *failure);
        co_return false;
    }
    co_return true;
}

QCoro::Task<> AuthService::saveTokens(Json answer) {
    // The store's keys double as field names of the token answer, so changing a key constant also
    // changes which field is read.
    for (const QString& key :
         {TokenStore::kAccessToken, TokenStore::kRefreshToken, TokenStore::kIdToken}) {
        std::optional<QString> value = JsonFields::text(answer, key.toStdString());
        co_await m_tokens.write(key, std::move(value));
    }
}

// ---- Stored session ----

QCoro::Task<> AuthService::checkLoginStatus() {
    std::optional<QString> accessToken;
    // C++ forbids co_await inside a catch block, so the error text is carried out in this variable
    // and the awaited sign-out happens after the handlers. Other methods here use the same
    // pattern.
    std::optional<QString> failure;
    try {
        accessToken = co_await m_tokens.read(TokenStore::kAccessToken);
    } catch (const SecureStoreError& error) {
        failure = authErrorText(error);
        secureStoreUnreachable.set(true);
    } catch (const std::exception& error) {
        failure = authErrorText(error);
    }
    // A store that answers but holds no token simply means nobody is signed in, so no sign-out is
    // run.
    if (!failure && (!accessToken || accessToken->isEmpty())) {
        isLoggedIn.set(false);
        co_return;
    }
    if (!failure) {
        try {
            // Throws for a token that cannot be decoded, which leads through the handler below to
            // the sign-out at the end.
            if (Jwt::isExpired(*accessToken)) {
                AppConsole::line(QStringLiteral(
                    "Oturum token'ı süresi dolmuş, arkaplanda yenileme deneniyor..."));
                // A successful refresh has already reloaded the session, so only the timer is left
                // to start. A rejected one has already signed out; the flag tells that case from a
                // server that could not be reached.
                if (co_await refreshToken()) {
                    initializeAuthTimer();
                } else if (m_refreshFailedTransiently) {
                    co_await resumeOfflineSession(*accessToken);
                }
                co_return;
            }
            AppConsole::line(
                QStringLiteral("Geçerli oturum token'ı alındı, kullanıcı girişi yapılıyor."));
            // The user record is opened from both tokens, so a valid access token alone is not
            // enough to resume.
            const std::optional<QString> idToken = co_await m_tokens.read(TokenStore::kIdToken);
            if (!idToken) {
                co_await logout();
                co_return;
            }
            co_await decodeAndStoreUser(*idToken, *accessToken);
            initializeAuthTimer();
            co_return;
        } catch (const std::exception& error) {
            failure = authErrorText(error);
        }
    }
    // Every path without an error has returned by now, so failure holds a text here.
    AppConsole::line(QStringLiteral("Token kontrolü sırasında hata: ") + *failure);
    co_await logout();
}

QCoro::Task<> AuthService::resumeOfflineSession(QString accessToken) {
    const std::optional<QString> refresh = co_await m_tokens.read(TokenStore::kRefreshToken);
    const std::optional<QString> idToken = co_await m_tokens.read(TokenStore::kIdToken);
    if (!refresh || refresh->isEmpty() || !idToken) {
        co_await logout();
        co_return;
    }
    // Stays false for a token that is no JWT, so an opaque refresh token does not prevent the
    // offline session.
    bool refreshExpired = false;
    try {
        refreshExpired = Jwt::isExpired(*refresh);
    } catch (const JwtError&) {
        // An opaque refresh token: only the identity server knows its expiry.
    }
    if (refreshExpired) {
        co_await logout();
        co_return;
    }
    AppConsole::line(QStringLiteral("Sunucuya ulaşılamıyor, oturum çevrimdışı modda açılıyor."));
    // The access token has expired, but isLoggedIn asks only whether one is stored, so the session
    // can still open.
    co_await decodeAndStoreUser(*idToken, accessToken);
    // decodeAndStoreUser swallows its errors and resets the session, so this field is the way to
    // tell whether it opened. The timer then finds the expired token at each check and retries the
    // refresh, which brings the session back online.
    if (isLoggedIn()) {
        initializeAuthTimer();
    }
}

// ---- Refresh ----

QCoro::Task<bool> AuthService::refreshToken() {
    // Cleared first, so a flag left by an earlier attempt cannot send checkLoginStatus into the
    // offline branch after a rejection.
    m_refreshFailedTransiently = false;
    std::optional<QString> failure;
    // Holds 0 until there is an answer, -1 when no refresh token is stored, and otherwise the HTTP
    // status.
    int status = 0;
    try {
        const std::optional<QString> refresh = co_await m_tokens.read(TokenStore::kRefreshToken);
        if (!refresh || refresh->isEmpty()) {
            status = -1;
        } else {
            const HResponse response = co_await m_identity.refresh(*refresh);
            status = response.statusCode;
            if (status == 200) {
                const Json answer = response.json();
                if (!answer.is_object()) {
                    throw std::runtime_error("the token answer is not an object");
                }
                co_await saveTokens(answer);
                const QString idToken = JsonQt::text(answer.value("id_token", Json()));
                const QString accessToken = JsonQt::text(answer.value("access_token", Json()));
                co_await decodeAndStoreUser(idToken, accessToken);
                AppConsole::line(DateTime::now().toIso8601() +
                                 QStringLiteral(": Token başarıyla yenilendi."));
                co_return true;
            }
        }
    } catch (const std::exception& error) {
        failure = authErrorText(error);
    }
    if (failure) {
        AppConsole::line(QStringLiteral("Token yenileme sırasında hata (çevrimdışı olabilir): ") +
                         *failure);
        // Whatever was thrown counts as passing, a lost connection as well as a malformed answer,
        // and the session is kept.
        m_refreshFailedTransiently = true;
        co_return false;
    }
    if (status == -1) {
        co_await logout();
        co_return false;
    }
    // Just these two statuses are taken as a rejected refresh token. A 503, for instance, falls
    // through to the lines below and leaves the user signed in for another try.
    if (status == 400 || status == 401) {
        AppConsole::line(
            QStringLiteral("Refresh token geçersiz veya süresi dolmuş. Oturum sonlandırılıyor."));
        co_await logout();
        co_return false;
    }
    AppConsole::line(
        QStringLiteral("Token yenileme geçici olarak başarısız (HTTP %1).").arg(status));
    m_refreshFailedTransiently = true;
    co_return false;
}

void AuthService::initializeAuthTimer() {
    // Repeats until logout() stops it, so a failed refresh gets another chance at the next tick.
    m_authTimer.setSingleShot(false);
    m_authTimer.start(kTokenCheckInterval);
}

void AuthService::cancelAuthTimer() {
    m_authTimer.stop();
}

QCoro::Task<> AuthService::checkTokenAndRefresh() {
    // Covers a timer that runs although the session did not open.
    if (!isLoggedIn()) {
        co_return;
    }
    std::optional<QString> accessToken;
    try {
        accessToken = co_await m_tokens.read(TokenStore::kAccessToken);
    } catch (const std::exception&) {
        // The keyring did not answer this time; the next check asks again.
        co_return;
    }
    // Here the store did answer and the token is gone, unlike the failed read above, so the
    // session ends.
    if (!accessToken || accessToken->isEmpty()) {
        co_await logout();
        co_return;
    }
    std::optional<QString> failure;
    bool refreshDue = false;
    try {
        // The margin is turned into microseconds, 60 s being 60,000,000, to match the clock. With
        // a check every 30 s, a token with 61 s left is passed over and the next check finds about
        // 31 s left and refreshes it. Keep the margin longer than the interval, or a token could
        // expire between two checks.
        const int64_t margin =
            std::chrono::duration_cast<std::chrono::microseconds>(kRefreshMargin).count();
        refreshDue = Jwt::expiry(*accessToken).microsecondsSinceEpoch() <
                     Clock::current().microsecondsSinceEpoch() + margin;
    } catch (const std::exception& error) {
        failure = authErrorText(error);
    }
    if (failure) {
        AppConsole::line(QStringLiteral("Token decode hatası, oturum sonlandırılıyor: ") +
                         *failure);
        co_await logout();
        co_return;
    }
    if (refreshDue) {
        AppConsole::line(
            QStringLiteral("Access token süresi dolmak üzere, yenileme işlemi başlatılıyor..."));
        // The result is not needed: a rejection has already signed out inside the call, and a
        // passing failure is retried at the next check.
        co_await refreshToken();
    }
}

QCoro::Task<std::optional<QString>> AuthService::getToken() {
    // A store that cannot be read throws through to the caller; an empty result means that no
    // token is stored.
    std::optional<QString> token = co_await m_tokens.read(TokenStore::kAccessToken);
    co_return token;
}

// ---- Sign-out ----

QCoro::Task<> AuthService::logout() {
    // Stopped first, so no new periodic check begins a refresh in the middle of the sign-out. Push
    // and journal come next, while accessToken() can still return the stored token.
    cancelAuthTimer();
    co_await authUnregisterPushBeforeSignOut(m_settings.limits.pushUnregister);
    co_await replayJournalBeforeSignOut();
    std::optional<QString> refresh;
    try {
        // Read before the wipe, because the last step needs it after the store has been emptied.
        refresh = co_await m_tokens.read(TokenStore::kRefreshToken);
    } catch (const std::exception&) {
        // Without the refresh token the identity server's session stays; the
        // local sign-out still happens.
    }
    co_await wipeSecureStore();
    resetSession();
    // Comes last, so a slow or unreachable identity server cannot hold up the local sign-out.
    if (refresh && !refresh->isEmpty()) {
        co_await revokeSessionOnServer(*refresh);
    }
}

QCoro::Task<> AuthService::replayJournalBeforeSignOut() {
    GlobalSyncService* sync = Registry::global().tryFind<GlobalSyncService>();
    if (!sync) {
        co_return;
    }
    try {
        // The limit keeps a long journal or a dead connection from blocking the sign-out.
        co_await awaitWithDeadline(authReplayJournal(sync), m_settings.limits.signOutReplay);
    } catch (const std::exception&) {
        // What did not go out stays in the journal.
    }
}

QCoro::Task<> AuthService::wipeSecureStore() {
    // The box key stays while a journal holds commands: they are encrypted with
    // it. Otherwise the boxes it encrypted go first, so none outlives it.
    QStringList keep;
    if (QuorvRegistry* boxes = Registry::global().tryFind<QuorvRegistry>()) {
        try {
            // The registry names the store entries that must survive; with no registry the list
            // stays empty and nothing is kept.
            keep = co_await boxes->prepareSignOut();
        } catch (const std::exception&) {
            keep = {QLatin1String(BoxCatalog::kBoxKeyEntry)};  // the boxes are as they were
        }
    }
    std::optional<QString> failure;
    // A failure here is only logged, so logout() still goes on to reset the session.
    try {
        co_await m_tokens.deleteAll(keep);
    } catch (const std::exception& error) {
        failure = authErrorText(error);
    }
    if (failure) {
        AppConsole::line(QStringLiteral("Güvenli depo temizlenemedi: ") + *failure);
    }
}

QCoro::Task<> AuthService::revokeSessionOnServer(QString refreshToken) {
    std::optional<QString> failure;
    try {
        const HResponse response = co_await m_identity.logout(refreshToken);
        // Both 204 and 200 count as ended. Another answer is logged and nothing more, as the local
        // session is already gone.
        if (response.statusCode != 204 && response.statusCode != 200) {
            AppConsole::line(QStringLiteral("Keycloak oturum sonlandırma beklenmeyen yanıt: %1 %2")
                                 .arg(response.statusCode)
                                 .arg(response.text()));
        }
    } catch (const std::exception& error) {
        failure = authErrorText(error);
    }
    if (failure) {
        AppConsole::line(
            QStringLiteral(
                "Keycloak oturumu sunucuda sonlandırılamadı (yerel çıkış tamamlandı): ") +
            *failure);
    }
}

void AuthService::resetSession() {
    // Lowered first, so readers woken by the changes below already see a signed-out session.
    // Clearing the user and the selection also runs followScope(), and the boxes' subscriber opens
    // nothing without a business.
    isLoggedIn.set(false);
    user.set(std::nullopt);
    isAdmin.set(false);
    roles.clear();
    groups.clear();
    permissions.set(UserPermissions::empty());
    corporations.clear();
    selectedCorporationId.set(std::nullopt);
    selectedCorporation.set(std::nullopt);
    businesses.clear();
    selectedBusiness.set(std::nullopt);
}

// ---- Opening the session ----

QCoro::Task<> AuthService::decodeAndStoreUser(QString idToken, QString accessToken) {
    // A std::exception does not leave this method: the session is either opened or reset as a
    // whole, so a load that broke off halfway leaves no partly filled fields. Callers look at
    // isLoggedIn for the outcome.
    std::optional<QString> failure;
    try {
        co_await openSession(std::move(idToken), std::move(accessToken));
    } catch (const std::exception& error) {
        failure = authErrorText(error);
    }
    if (failure) {
        AppConsole::line(QStringLiteral("Token decode error: ") + *failure);
        resetSession();
    }
}

QCoro::Task<> AuthService::openSession(QString idToken, QString accessToken) {
    co_await m_loader.open(std::move(idToken), std::move(accessToken));
    // Read again after the load, because a sign-out may have emptied the store while the load was
    // suspended. Setting isLoggedIn last also means its readers find the loader's work done.
    const std::optional<QString> stored = co_await m_tokens.read(TokenStore::kAccessToken);
    isLoggedIn.set(stored && !stored->isEmpty());
}

// ---- Selection and checks ----

void AuthService::followScope() {
    const std::optional<User>& signedIn = user();
    const std::optional<Business>& business = selectedBusiness();
    // Only the ids are handed over, so a new record with the same id describes the same scope.
    m_scopes.follow({signedIn ? signedIn->id : std::nullopt, selectedCorporationId(),
                     business ? business->id : std::nullopt});
}

void AuthService::selectCorporation(const Corporation& corporation) {
    // The id has to be set first, since businessesOfSelectedCorporation() below filters by it.
    selectedCorporationId.set(corporation.id);
    selectedCorporation.replace(corporation);
    const std::optional<Business>& selected = selectedBusiness();
    // A business that already belongs to the corporation stays selected; one without a corporation
    // id does not count as belonging.
    if (selected && selected->corporationId && selected->corporationId == corporation.id) {
        return;
    }
    const std::vector<Business> ofCorporation = businessesOfSelectedCorporation();
    // Falls back to the first in list order. With A1 and A2 in corporation A and B1 and B2 in B,
    // going from A2 to B selects B1, and a corporation without businesses clears the selection.
    selectedBusiness.set(ofCorporation.empty() ? std::nullopt
                                               : std::optional<Business>(ofCorporation.front()));
}

void AuthService::selectBusiness(std::optional<Business> business) {
    // Setting the field is all it takes: the constructor's subscriptions open the boxes first and
    // then follow the scope.
    selectedBusiness.set(std::move(business));
}

void AuthService::openSelectedBusinessBoxes() {
    const std::optional<QString> id = selectedBusinessId();
    auto* boxes = Registry::global().tryFind<QuorvRegistry>();
    // Without a usable id or a registered box registry there is nothing to open.
    if (id && boxes) {
        boxes->openBusinessInUse(*id);
    }
}

std::vector<Business> AuthService::businessesOfSelectedCorporation() const {
    return SessionLists::businessesOf(businesses(), selectedCorporationId());
}

bool AuthService::isCorpScreenEnabled(const QString& key) const {
    const std::optional<Corporation>& corporation = selectedCorporation();
    // A missing or empty list of disabled screens leaves all of them on, so just a key named in
    // the list gives false.
    if (!corporation || !corporation->disabledScreens || corporation->disabledScreens->isEmpty()) {
        return true;
    }
    return !corporation->disabledScreens->contains(key);
}

bool AuthService::hasModuleAccess(const QString& businessId, const QString& module) const {
    return permissions().hasModuleAccess(businessId, module);
}

bool AuthService::hasRoleInModule(const QString& businessId, const QString& role) const {
    return permissions().hasRoleInModule(businessId, QStringLiteral("PdksManager"), role);
}

// ---- SessionContext and SessionScope ----

QCoro::Task<QString> AuthService::accessToken() {
    const std::optional<QString> token = co_await getToken();
    // Turns "no token" into an empty text, so callers of this interface must test for empty; an
    // error from the store still passes through.
    co_return token.value_or(QString());
}

std::optional<QString> AuthService::contextCorporationId() const {
    return selectedCorporationId();
}

const UserPermissions& AuthService::contextPermissions() const {
    return permissions();
}

std::optional<QString> AuthService::selectedBusinessId() const {
    const std::optional<Business>& business = selectedBusiness();
    // An empty id is treated like no business, so a returned value is a non-empty id.
    if (!business || !business->id || business->id->isEmpty()) {
        return std::nullopt;
    }
    return business->id;
}

std::optional<QString> AuthService::currentUsername() const {
    return user() ? user()->username : std::nullopt;
}

std::optional<QString> AuthService::currentUserId() const {
    return user() ? user()->id : std::nullopt;
}

QStringList AuthService::businessIds() const {
    return SessionLists::idsOf(businesses());
}
