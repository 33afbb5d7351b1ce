/*
 * Fills the session from two tokens, one step feeding the next. The identity token gives the user
 * and the server address, the access token gives roles and permissions, and these shape the two
 * list requests that follow. Results go straight into the session's observable fields, so a step
 * that throws leaves the fields set before it as they are. The selection made for corporations is
 * then used to choose a business.
 */
#include "services/core/session_loader.h"

#include <algorithm>

#include "config/app_config.h"
#include "services/core/auth_service.h"
#include "services/core/business_service.h"
#include "services/core/corporation_service.h"
#include "services/core/global_sync_service.h"
#include "services/core/server_address.h"
#include "services/core/session_lists.h"
#include "util/auth/jwt.h"
#include "util/boxes/quorv_registry.h"
#include "util/console.h"
#include "util/json_fields.h"
#include "util/registry.h"

namespace {

// Holds the address of the last session opened, so that the next one can tell whether the server
// changed.
const QString kLoaderPersistedBaseUrlKey = QStringLiteral("persisted_base_url");

// A claim that must be a list of texts; missing or null is the empty list.
std::vector<QString> loaderTextListClaim(const Json& claims, std::string_view key) {
    const QStringList list = JsonFields::textList(claims, key).value_or(QStringList());
    return {list.cbegin(), list.cend()};
}

bool loaderHasId(const User& user) {
    return user.id && !user.id->isEmpty();
}

}  // namespace

SessionLoader::SessionLoader(AuthService& session, Preferences& preferences,
                             QString defaultServerUrl)
    : m_session(session)
    , m_preferences(preferences)
    , m_defaultServerUrl(std::move(defaultServerUrl)) {}

// The tokens are taken by value: a coroutine keeps its own copy of such parameters, while a
// reference could dangle once the first co_await suspends.
QCoro::Task<> SessionLoader::open(QString idToken, QString accessToken) {
    const Json identity = Jwt::payload(idToken);
    const Json access = Jwt::payload(accessToken);
    const User signedIn = User::fromJwt(identity);
    m_session.user.set(signedIn);
    // Without a user id there is nothing to scope the boxes to, so this step is skipped and the
    // session still opens. Commands are claimed only after the user's boxes have been opened.
    if (loaderHasId(signedIn)) {
        QuorvRegistry& boxes = Registry::global().find<QuorvRegistry>();
        co_await boxes.ensureUserScopedBoxesOpen(*signedIn.id);
        boxes.claimUnattributedCommands(*signedIn.id);
    }
    // The order matters from here on: the list requests must go to the address set here, and they
    // read the permissions and the administrator flag that applyClaims sets.
    co_await applyServerUrl(signedIn);
    applyClaims(access);
    co_await loadCorporations();
    co_await loadBusinesses();
}

QString SessionLoader::serverUrlFor(const User& signedIn) const {
    if (!signedIn.baseUrl || signedIn.baseUrl->isEmpty()) {
        return m_defaultServerUrl;
    }
    // The token decides where every request and its bearer token go.
    if (!ServerAddress::isAcceptable(*signedIn.baseUrl)) {
        AppConsole::line(
            QStringLiteral("Kimlik bilgisindeki sunucu adresi kabul edilmedi, varsayılan sunucu "
                           "kullanılıyor: ") +
            m_defaultServerUrl);
        return m_defaultServerUrl;
    }
    return *signedIn.baseUrl;
}

QCoro::Task<> SessionLoader::applyServerUrl(User signedIn) {
    const QString serverUrl = serverUrlFor(signedIn);
    // On a first start no address is stored, so there is nothing to compare with and no data is
    // cleared.
    const std::optional<QString> previous = m_preferences.text(kLoaderPersistedBaseUrlKey);
    // One server spelt another way ("HTTP://h/", a default port) is no change.
    if (previous && !ServerAddress::sameServer(*previous, serverUrl)) {
        AppConsole::line(QStringLiteral("Sunucu değişikliği algılandı (%1 -> %2), yerel önbellek "
                                        "temizleniyor.")
                             .arg(*previous, serverUrl));
        QuorvRegistry& boxes = Registry::global().find<QuorvRegistry>();
        // Clearing comes before the new address is set and stored. If it throws, the old address
        // stays in the preferences, so the next opening sees the change again and repeats the
        // clearing.
        co_await boxes.clearAllTenantData(signedIn.id);
        // open() opened these boxes before the clearing, so they are asked for once more here.
        if (loaderHasId(signedIn)) {
            co_await boxes.ensureUserScopedBoxesOpen(*signedIn.id);
        }
        // The sync service may not be registered; when it is, its count is updated after the data
        // it may count has been cleared.
        if (auto* sync = Registry::global().tryFind<GlobalSyncService>()) {
            sync->updatePendingCount();
        }
    }
    AppConfig::setBaseUrl(serverUrl);
    AppConsole::line(QStringLiteral("Dinamik URL Ayarlandı: ") + AppConfig::baseUrl());
    m_preferences.setText(kLoaderPersistedBaseUrlKey, serverUrl);
}

void SessionLoader::applyClaims(const Json& access) {
    const std::vector<QString> roles = loaderTextListClaim(access, "roles");
    const std::vector<QString> groups = loaderTextListClaim(access, "groups");
    m_session.roles.set(roles);
    // The whole role name must match, in whatever case: "Admin" counts, "admin-readonly" does not.
    m_session.isAdmin.set(std::any_of(roles.cbegin(), roles.cend(), [](const QString& role) {
        return role.toLower() == QLatin1String("admin");
    }));
    m_session.groups.set(groups);
    // Both arguments are string lists, so swapping them would still compile: groups come first,
    // then roles.
    m_session.permissions.set(UserPermissions::fromClaims(
        QStringList(groups.cbegin(), groups.cend()), QStringList(roles.cbegin(), roles.cend())));
}

QCoro::Task<> SessionLoader::loadCorporations() {
    AuthService& s = m_session;
    const RequestGrid grid = SessionLists::corporationGrid(s.permissions(), s.isAdmin());
    std::vector<Corporation> loaded =
        co_await Registry::global().find<CorporationService>().grid(grid);
    if (!s.isAdmin()) {
        loaded = SessionLists::permittedOnly(std::move(loaded), s.permissions().corporationIds());
    }
    // The list is replaced before the selection changes, so whoever reacts to a new selection
    // finds it in the current list.
    s.corporations.replaceAll(loaded);
    // A selection that is still in the list is kept. With A and B loaded, a selected B stays,
    // while a selected C is cleared here and replaced by A below. With an empty list the selection
    // ends up empty.
    if (s.selectedCorporationId() && !SessionLists::holds(loaded, s.selectedCorporationId())) {
        s.selectedCorporationId.set(std::nullopt);
        s.selectedCorporation.set(std::nullopt);
    }
    if (!loaded.empty() && !s.selectedCorporationId()) {
        s.selectedCorporationId.set(loaded.front().id);
        s.selectedCorporation.replace(loaded.front());
    }
}

QCoro::Task<> SessionLoader::loadBusinesses() {
    AuthService& s = m_session;
    const RequestGrid grid = SessionLists::businessGrid(s.permissions(), s.isAdmin());
    GridAnswer<Business> answer =
        co_await Registry::global().find<BusinessService>().gridAnswer(grid);
    if (!s.isAdmin()) {
        answer.records =
            SessionLists::permittedOnly(std::move(answer.records), s.permissions().businessIds());
    }
    s.businesses.replaceAll(answer.records);

    // Only the journals with commands open with the list (the replay sends
    // them); the other boxes of a business open when it is selected.
    const QStringList ids = SessionLists::idsOf(answer.records);
    QuorvRegistry& boxes = Registry::global().find<QuorvRegistry>();
    co_await boxes.openJournalsHoldingCommands(ids);
    // The ids may be just one page of businesses, so being absent from them does not prove that a
    // business is gone. The completeness of the answer therefore travels with them to the closing
    // step.
    BusinessListing listing{ids, answer.isComplete(grid)};
    co_await boxes.closeBoxesForBusinessesNotIn(std::move(listing));

    // The choice is made on a local copy and published only at the end, after the boxes are open.
    // A selected business that has no id counts as not found and is dropped.
    std::optional<Business> selected = s.selectedBusiness();
    bool reselected = false;
    if (selected && !SessionLists::holds(answer.records, selected->id)) {
        selected.reset();
        reselected = true;
    }
    if (!answer.records.empty() && !selected) {
        // Relies on the corporation selected by loadCorporations. If that corporation has no
        // business in the list, the first business of the whole answer is taken instead.
        const std::vector<Business> ofCorporation = s.businessesOfSelectedCorporation();
        selected = ofCorporation.empty() ? answer.records.front() : ofCorporation.front();
        reselected = true;
    }
    // Its boxes are open before anything that follows the selection reads them.
    if (selected && selected->id) {
        const QStringList inUse{*selected->id};
        QCoro::Task<> opening = boxes.ensureBusinessBoxesOpen(inUse);
        co_await std::move(opening);
    }
    // A kept selection is not set again. When the list came back empty, this publishes the cleared
    // selection.
    if (reselected) {
        s.selectedBusiness.set(std::move(selected));
    }
}
