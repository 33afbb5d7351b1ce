/*
 * Builds one session service with its box registry, clock and two local peers, and lets a test
 * end, restart and inspect that program. The registry opens first, then the session, then the sync
 * service built on it; teardown goes the other way. Secure store, folder and peers belong to the
 * fixture, so tokens and boxes outlast a restart. Helpers that use `boxes` need a running program,
 * since endProgram() leaves that pointer null.
 */
#include "auth_fixture.h"

#include <QCoreApplication>

#include "config/app_config.h"
#include "models/core/local_command.h"
#include "support/browser_session.h"
#include "support/run_coroutine.h"
#include "util/boxes/quorv_json.h"

// The identity server starts on the same second as the application clock, so both sides time the
// first tokens alike. The registry is initialised before restart() builds a session.
AuthFixture::AuthFixture() : m_previousBaseUrl(AppConfig::baseUrl()) {
    identity.setNow(kStartSeconds);
    boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
    m_boxesOverride = std::make_unique<Registry::ScopedOverride<QuorvRegistry>>(*boxes);
    runCoroutine(boxes->init());
    setUser({"admin"}, Json::array());
    restart();
}

// The base URL is shared by the whole process, so the saved value goes back for the next test, and
// only once no session is left.
AuthFixture::~AuthFixture() {
    server.stop();
    identity.stop();
    endProgram();
    AppConfig::setBaseUrl(m_previousBaseUrl);
}

AuthSettings AuthFixture::settings() const {
    return {QString::fromStdString(identity.baseUrl()),
            QString::fromStdString(identity.options().realm),
            QString::fromStdString(identity.options().clientId), appServerUrl()};
}

void AuthFixture::restart() {
    restartWith(settings());
}

void AuthFixture::restartWith(AuthSettings authSettings) {
    // The new AuthService is built before the assignment destroys the old one. The registration
    // and the sync service were built from the old session, so they go first and never refer to a
    // dead one.
    m_syncOverride.reset();
    m_authRegistration.reset();
    sync.reset();
    auth = std::make_unique<AuthService>(secureStore, preferences, std::move(authSettings));
    m_authRegistration = std::make_unique<ScopedAuthRegistration>(*auth);
    sync = std::make_unique<GlobalSyncService>(*auth);
    m_syncOverride = std::make_unique<Registry::ScopedOverride<GlobalSyncService>>(*sync);
}

void AuthFixture::endProgram() {
    // Objects given to deleteLater() wait for the event loop; flushing them here destroys them
    // while the services still exist. The resets accept null, so the destructor can repeat this
    // after a test that ended the program itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_syncOverride.reset();
    m_authRegistration.reset();
    sync.reset();
    auth.reset();
    m_boxesOverride.reset();
    boxes.reset();
}

void AuthFixture::startProgram() {
    boxes = std::make_unique<QuorvRegistry>(secureStore, folder.path().toStdString());
    m_boxesOverride = std::make_unique<Registry::ScopedOverride<QuorvRegistry>>(*boxes);
    runCoroutine(boxes->init());
    restart();
    runCoroutine(auth->checkLoginStatus());
}

void AuthFixture::restartProgram() {
    endProgram();
    startProgram();
}

void AuthFixture::setUser(const Json& roles, const Json& groups, std::optional<Json> baseUrl) {
    Json claims{{"sub", kUserId},
                {"preferred_username", "ayse"},
                {"name", "Ayşe"},
                {"lastName", "Kaya"},
                {"email", "ayse@example.com"},
                {"picture", "https://example.com/ayse.png"},
                {"baseUrl", baseUrl.value_or(Json(server.baseUrl()))},
                {"roles", roles},
                {"groups", groups}};
    // An omitted argument has already become the server's address; a JSON null must vanish here,
    // or the token would carry a null claim.
    if (claims["baseUrl"].is_null()) {
        claims.erase("baseUrl");
    }
    identity.setUser(std::move(claims));
}

// Name order differs from id order, and each list has a passive row, so sorting and filtering both
// show. The active rows by name are c2 Alfa, c1 Beta, and b2 Aslan, b3 Kiraz, b1 Zeytin.
void AuthFixture::seedTenant() {
    server.seed("/corporation", {{{"id", "c1"}, {"name", "Beta"}, {"passive", false}},
                                 {{"id", "c2"}, {"name", "Alfa"}, {"passive", false}},
                                 {{"id", "c3"}, {"name", "Eski"}, {"passive", true}}});
    server.seed("/business",
                {{{"id", "b1"}, {"name", "Zeytin"}, {"corporationId", "c1"}, {"passive", false}},
                 {{"id", "b2"}, {"name", "Aslan"}, {"corporationId", "c2"}, {"passive", false}},
                 {{"id", "b3"}, {"name", "Kiraz"}, {"corporationId", "c1"}, {"passive", false}},
                 {{"id", "b4"}, {"name", "Badem"}, {"corporationId", "c1"}, {"passive", true}}});
}

QString AuthFixture::signInLink() {
    runCoroutine(auth->login());
    // A fatal gtest assertion needs a void function, so this one throws. The last page is used
    // below, as earlier sign-ins may have left others.
    if (opener.opened.empty()) {
        throw std::runtime_error("the sign-in page was not opened");
    }
    BrowserSession browser(u"ayse"_qs, u"unused"_qs);
    return runCoroutine(browser.signIn(opener.opened.back().toString(QUrl::FullyEncoded)));
}

bool AuthFixture::signIn() {
    const QString link = signInLink();
    return runCoroutine(auth->exchangeCodeForToken(QUrl(link))) && auth->isLoggedIn();
}

void AuthFixture::storeTokens(const TestIdentityServer::TokenSet& tokens) {
    runCoroutine(secureStore.write(u"access_token"_qs, QString::fromStdString(tokens.accessToken)));
    runCoroutine(
        secureStore.write(u"refresh_token"_qs, QString::fromStdString(tokens.refreshToken)));
    runCoroutine(secureStore.write(u"id_token"_qs, QString::fromStdString(tokens.idToken)));
}

void AuthFixture::advance(std::chrono::seconds seconds) {
    // The identity server moves first, because advancing the application clock can fire timers
    // whose requests must meet the new time. Its value comes from the old clock: 1'750'000'000 s
    // plus 30 s gives 1'750'000'030, while reading the clock afterwards would count the 30 s
    // twice.
    identity.setNow(clock.microsecondsSinceEpoch() / 1'000'000 + seconds.count());
    clock.advance(std::chrono::duration_cast<std::chrono::microseconds>(seconds).count());
}

namespace {

// Compares the whole path and ignores the method. The copies keep the peer's order and do not grow
// with later requests.
std::vector<RecordedRequest> authRequestsAt(const ScriptedHttpServer& peer,
                                            const std::string& path) {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& request : peer.requests()) {
        if (request.path == path) {
            found.push_back(request);
        }
    }
    return found;
}

}  // namespace

std::vector<RecordedRequest> AuthFixture::identityRequests(const std::string& path) const {
    return authRequestsAt(identity, path);
}

std::vector<RecordedRequest> AuthFixture::serverRequests(const std::string& path) const {
    return authRequestsAt(server, path);
}

QString AuthFixture::userBox(const char* base) const {
    return boxes->userScopedName(QLatin1String(base), QLatin1String(kUserId));
}

QString AuthFixture::businessBox(const char* base, const QString& businessId) const {
    return boxes->businessScopedName(QLatin1String(base), businessId);
}

bool AuthFixture::boxHolds(const QString& box, const QString& id) const {
    // A closed box counts as not holding the record, even if its file does.
    if (!boxes->store().isBoxOpen(box.toStdString())) {
        return false;
    }
    return !boxes->store().box(box.toStdString())->get(id.toStdString()).isNull();
}

void AuthFixture::putRecord(const QString& box, const Json& record) {
    boxes->store()
        .box(box.toStdString())
        ->put(record["id"].get<std::string>(), QuorvJson::toValue(record));
}

void AuthFixture::queueUserCommand(const QString& id) {
    boxes->store()
        .box<LocalCommand>(userBox("sync_journal").toStdString())
        .add(LocalCommand::create({.id = id,
                                   .entityType = u"Corporation"_qs,
                                   .action = LocalCommand::kCreate,
                                   .data = {{"id", id.toStdString()}},
                                   .timestamp = DateTime::now()}));
}

size_t AuthFixture::userCommandCount() const {
    const std::string name = userBox("sync_journal").toStdString();
    // Zero stands for a closed journal as well as an empty one.
    return boxes->store().isBoxOpen(name) ? boxes->store().box<LocalCommand>(name).values().size()
                                          : 0;
}
