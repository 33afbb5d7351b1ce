// Collects the home widget's figures for one business straight from the
// application server (the widget refreshes while the application is closed,
// so nothing here uses the session or the boxes). Each call is made only when
// the business's modules allow it and has its own fallback value; nothing
// fails to the caller.
#pragma once

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

#include "models/core/widget_aggregate_business.h"
#include "models/core/widget_snapshot.h"

class QNetworkAccessManager;

class WidgetDataFetcher {
public:
    static constexpr std::chrono::seconds kCallLimit{20};
    // A terminal heard from within this time counts as online.
    static constexpr std::chrono::seconds kOnlineWindow{300};

    WidgetDataFetcher();
    ~WidgetDataFetcher();
    WidgetDataFetcher(const WidgetDataFetcher&) = delete;
    WidgetDataFetcher& operator=(const WidgetDataFetcher&) = delete;

    QCoro::Task<WidgetSnapshot> fetchSnapshot(QString token, QSet<QString> modules, QString baseUrl,
                                              QString businessId, QString businessName,
                                              QString corporationId, int pendingSyncCount,
                                              std::optional<QString> pdksDeviceId = std::nullopt,
                                              std::optional<QString> pdksDeviceName = std::nullopt);

    // The businesses one after another, summed; named "Tüm İşletmeler (n)".
    QCoro::Task<WidgetSnapshot> fetchAggregateSnapshot(QString token, QString baseUrl,
                                                       QList<WidgetAggregateBusiness> businesses,
                                                       int pendingSyncCount);

private:
    struct Answer;
    struct Target;

    QCoro::Task<std::optional<Answer>> send(Target target, QByteArray method, QString path,
                                            std::optional<QByteArray> body);
    QCoro::Task<std::pair<double, double>> monthlyTotals(Target target);
    QCoro::Task<bool> hasRevenueHours(Target target);
    QCoro::Task<int> attendanceProblems(Target target);
    QCoro::Task<int> debtCount(Target target);
    QCoro::Task<std::pair<std::optional<int>, std::optional<int>>> activeCounts(Target target);
    QCoro::Task<std::optional<bool>> deviceOnline(Target target, QString deviceId);

    QNetworkAccessManager* m_network;
};
