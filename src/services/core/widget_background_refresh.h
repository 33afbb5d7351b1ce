// The home widget's refresh as the platform's background task runner calls
// it while the application is closed: read the widget's configuration and
// the stored token (refreshing it when it has expired), collect the figures
// and hand them to the widget. Every step that cannot be done ends the
// refresh quietly. The desktop has neither a widget nor a runner, so nothing
// here runs there.
#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

#include "services/core/widget_data_fetcher.h"

class HomeWidgetBridge;
class HomeWidgetTaskRunner;
class Preferences;
class QNetworkAccessManager;
class SecureStore;

namespace quorv {
class Quorv;
}

struct WidgetRefreshSettings {
    QString identityServerUrl;  // scheme and host, no trailing slash
    QString realm;
    QString clientId;
    QString appGroupId;        // the store shared with the widget
    QString defaultServerUrl;  // when no server is kept in the preferences
};

class WidgetBackgroundRefresh {
public:
    static inline const QString kTaskName = QStringLiteral("velkora.widget.refresh");
    static inline const QString kAndroidProvider = QStringLiteral("VelkoraWidgetProvider");
    static inline const QString kIosWidget = QStringLiteral("VelkoraWidget");
    static constexpr std::chrono::seconds kTokenCallLimit{20};

    WidgetBackgroundRefresh(Preferences& preferences, SecureStore& secureStore, quorv::Quorv& store,
                            HomeWidgetBridge& bridge, WidgetRefreshSettings settings);
    ~WidgetBackgroundRefresh();

    QCoro::Task<> run();

    // The journal records of a business waiting for replay, read with the box
    // key without opening the journal; 0 when it cannot be read (no key).
    QCoro::Task<int> readPendingSyncCount(QString businessId);
    // A new access token from the stored refresh token, stored with the
    // refresh token that came with it; nothing on any failure.
    QCoro::Task<std::optional<QString>> refreshAccessToken();

private:
    Preferences& m_preferences;
    SecureStore& m_secureStore;
    quorv::Quorv& m_store;
    HomeWidgetBridge& m_bridge;
    WidgetRefreshSettings m_settings;
    WidgetDataFetcher m_fetcher;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// Hands the runner the task handler: the refresh for the widget's task, no
// work for any other name, and success in every case (the runner never
// retries on its own).
void widgetCallbackDispatcher(HomeWidgetTaskRunner& runner, WidgetBackgroundRefresh& refresh);
