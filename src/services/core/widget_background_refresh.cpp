/*
 * Performs one refresh of the home widget: configuration and tokens come from local storage, the
 * figures from the server through the fetcher, and the result goes out through the bridge. The
 * steps run in sequence, each waiting for the one before, and an early exit leaves the bridge
 * untouched. The dispatcher at the end ties a run to the task runner and absorbs its exceptions,
 * because run() itself catches none.
 */
#include "services/core/widget_background_refresh.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include "models/core/local_command.h"
#include "models/core/local_command_adapter.h"
#include "platform/home_widget_bridge.h"
#include "platform/home_widget_task_runner.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "quorv/quorv.h"
#include "quorv/quorv_aes_cipher.h"
#include "services/core/widget_config_store.h"
#include "services/core/widget_http.h"
#include "util/auth/identity_endpoints.h"
#include "util/auth/jwt.h"
#include "util/boxes/box_catalog.h"
#include "util/boxes/box_key_source.h"
#include "util/boxes/box_names.h"
#include "util/http/form_url_encoding.h"
#include "util/json_fields.h"
#include "util/json_qt.h"

namespace {

const QString kWidgetAccessToken = QStringLiteral("access_token");
const QString kWidgetRefreshToken = QStringLiteral("refresh_token");
const QString kWidgetPersistedBaseUrl = QStringLiteral("persisted_base_url");

// A token whose expiry cannot be read counts as expired.
bool widgetTokenExpired(const QString& token) {
    try {
        return Jwt::isExpired(token);
    } catch (const std::exception&) {
        return true;
    }
}

}  // namespace

WidgetBackgroundRefresh::WidgetBackgroundRefresh(Preferences& preferences, SecureStore& secureStore,
                                                 quorv::Quorv& store, HomeWidgetBridge& bridge,
                                                 WidgetRefreshSettings settings)
    : m_preferences(preferences)
    , m_secureStore(secureStore)
    , m_store(store)
    , m_bridge(bridge)
    , m_settings(std::move(settings))
    , m_network(std::make_unique<QNetworkAccessManager>()) {}

// Defined here, where QNetworkAccessManager is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
WidgetBackgroundRefresh::~WidgetBackgroundRefresh() = default;

QCoro::Task<int> WidgetBackgroundRefresh::readPendingSyncCount(QString businessId) {
    // Only counted: the journal is read, never opened for writing, and never
    // without its key (opened under another one it would be cut to nothing).
    try {
        // An aggregate refresh comes here once per business with the same store, so the adapter is
        // registered only when it is not there yet.
        if (!m_store.isAdapterRegistered(LocalCommandAdapter::kTypeId)) {
            m_store.registerAdapter(std::make_shared<LocalCommandAdapter>());
        }
        const std::string name = BoxNames::fileStem(
            BoxNames::businessScoped(QLatin1String(BoxCatalog::kJournal), businessId));
        // A journal already open in this store is counted as it is; the key is fetched only for a
        // closed one.
        if (m_store.isBoxOpen(name)) {
            co_return int(m_store.peekLength(name));
        }
        const std::optional<QString> stored =
            co_await m_secureStore.read(QLatin1String(BoxCatalog::kBoxKeyEntry));
        // A missing entry and one that does not decode both end up as no key.
        const std::optional<std::vector<uint8_t>> key =
            stored ? BoxKeySource::decode(*stored) : std::nullopt;
        if (!key) {
            co_return 0;
        }
        co_return int(m_store.peekLength(
            name, std::make_shared<quorv::QuorvAesCipher>(std::span<const uint8_t>(*key))));
    } catch (const std::exception&) {
        co_return 0;
    }
}

// Posts the refresh_token grant to the realm's token endpoint, with a client id and no client
// secret. Nothing is written to the secure store until a 200 answer with an access_token has been
// read, so a refused call leaves the stored tokens as they were.
QCoro::Task<std::optional<QString>> WidgetBackgroundRefresh::refreshAccessToken() {
    try {
        const std::optional<QString> refreshToken =
            co_await m_secureStore.read(kWidgetRefreshToken);
        if (!refreshToken) {
            co_return std::nullopt;
        }
        QNetworkRequest request(
            QUrl(IdentityEndpoints(m_settings.identityServerUrl, m_settings.realm).token()));
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        const QByteArray form = FormUrlEncoding::encode({{u"grant_type"_qs, u"refresh_token"_qs},
                                                         {u"refresh_token"_qs, *refreshToken},
                                                         {u"client_id"_qs, m_settings.clientId}});
        const std::optional<WidgetHttpAnswer> answer =
            co_await widgetHttpSend(*m_network, request, "POST", form, kTokenCallLimit);
        if (!answer || answer->status != 200) {
            co_return std::nullopt;
        }
        const Json tokens = JsonQt::parse(answer->body);
        const std::optional<QString> access = JsonFields::text(tokens, "access_token");
        if (!access) {
            co_return std::nullopt;
        }
        // Both writes finish before the token is returned; if one throws, the caller gets nothing,
        // even though the access token may already be stored.
        co_await m_secureStore.write(kWidgetAccessToken, *access);
        // OAuth lets a server leave refresh_token out of its answer; the stored one then stays in
        // use.
        if (const std::optional<QString> refreshed = JsonFields::text(tokens, "refresh_token")) {
            co_await m_secureStore.write(kWidgetRefreshToken, *refreshed);
        }
        co_return access;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> WidgetBackgroundRefresh::run() {
    const std::optional<WidgetConfig> config = co_await WidgetConfigStore::read(m_preferences);
    if (!config) {
        co_return;
    }
    std::optional<QString> token = co_await m_secureStore.read(kWidgetAccessToken);
    // Without a stored access token the run stops here; the refresh token is tried only when an
    // access token exists and has expired.
    if (!token || token->isEmpty()) {
        co_return;
    }
    if (widgetTokenExpired(*token)) {
        token = co_await refreshAccessToken();
        if (!token) {
            co_return;
        }
    }
    const QString baseUrl =
        m_preferences.text(kWidgetPersistedBaseUrl).value_or(m_settings.defaultServerUrl);

    WidgetSnapshot snapshot;
    if (config->aggregateAll) {
        int pending = 0;
        // Pending counts are added up here, so 2 in one business and 3 in another show as 5; a
        // journal that cannot be read adds 0.
        for (const WidgetAggregateBusiness& business : config->aggregateBusinesses) {
            pending += co_await readPendingSyncCount(business.id);
        }
        snapshot = co_await m_fetcher.fetchAggregateSnapshot(*token, baseUrl,
                                                             config->aggregateBusinesses, pending);
    } else {
        const int pending = co_await readPendingSyncCount(config->businessId);
        const bool pdks = config->accessibleModules.contains(u"PdksManager"_qs);
        // Named locals, not conditional temporaries, in the awaited call (GCC 12).
        std::optional<QString> deviceId;
        std::optional<QString> deviceName;
        if (pdks) {
            deviceId = config->deviceId;
            deviceName = config->deviceName;
        }
        snapshot = co_await m_fetcher.fetchSnapshot(
            *token, config->accessibleModules, baseUrl, config->businessId, config->businessName,
            config->corporationId, pending, deviceId, deviceName);
    }

    // The group is set before the first value is saved, and the update is requested only after the
    // last one, so that the request never runs ahead of the data.
    co_await m_bridge.setAppGroupId(m_settings.appGroupId);
    for (const auto& [key, value] : snapshot.toWidgetData()) {
        co_await m_bridge.saveWidgetData(key, value);
    }
    co_await m_bridge.updateWidget(kAndroidProvider, kIosWidget);
}

namespace {

QCoro::Task<bool> widgetRunTask(WidgetBackgroundRefresh* refresh, QString taskName) {
    if (taskName == WidgetBackgroundRefresh::kTaskName) {
        try {
            co_await refresh->run();
        } catch (const std::exception&) {
            // A failed refresh still counts as done: the runner must not retry.
        }
    }
    co_return true;
}

}  // namespace

// The lambda only starts a separate coroutine, which keeps its own copies of the pointer and the
// name, so a suspended task does not depend on the lambda surviving. The refresh object is not
// copied and must live as long as tasks can arrive.
void widgetCallbackDispatcher(HomeWidgetTaskRunner& runner, WidgetBackgroundRefresh& refresh) {
    runner.executeTask([target = &refresh](QString taskName) {
        return widgetRunTask(target, std::move(taskName));
    });
}
