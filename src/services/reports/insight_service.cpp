/*
 * Reads a business's insights and key figures and orders a new analysis run. The three public path
 * builders share insightPath, so the business id is encoded alike in each request. Reads go
 * through the shared fetch helpers, while runNow posts with its own client and judges the status
 * itself.
 */
#include "services/reports/insight_service.h"

#include "services/core/fetch_rows.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

// Returns the ApiPath and not its text, so a caller can still add parameters.
ApiPath insightPath(const QString& fixedPath, const QString& businessId) {
    ApiPath path(fixedPath);
    path.query(QStringLiteral("businessId"), businessId, ApiPath::QueryEncoding::Form);
    return path;
}

}  // namespace

QString InsightService::insightsPath(const QString& businessId) {
    return insightPath(QStringLiteral("/insights"), businessId).toString();
}

// Business 7 and 30 days give "/insights/kpi-history?businessId=7&days=30". The number of days is
// not checked, so zero or a negative value is sent too.
QString InsightService::kpiHistoryPath(const QString& businessId, int days) {
    return insightPath(QStringLiteral("/insights/kpi-history"), businessId)
        .query(QStringLiteral("days"), QString::number(days))
        .toString();
}

QString InsightService::runPath(const QString& businessId) {
    return insightPath(QStringLiteral("/insights/run"), businessId).toString();
}

QCoro::Task<std::vector<BusinessInsight>> InsightService::fetch(QString businessId) {
    std::vector<BusinessInsight> insights =
        co_await fetchRows<BusinessInsight>(insightsPath(businessId));
    co_return insights;
}

QCoro::Task<std::vector<Json>> InsightService::kpiHistory(QString businessId, int days) {
    const Json list = co_await fetchListJson(kpiHistoryPath(businessId, days));
    std::vector<Json> rows;
    rows.reserve(list.size());
    for (const Json& row : list) {
        // One bad row refuses the whole history, so a caller never gets a series with silent gaps.
        if (!row.is_object()) {
            throw JsonError("kpi history: a row is not an object");
        }
        rows.push_back(row);
    }
    co_return rows;
}

QCoro::Task<> InsightService::runNow(QString businessId) {
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer = co_await client.post(runPath(businessId));
    // The analysis may still be running after a 202, so insights fetched right afterwards can be
    // the old ones.
    if (answer.statusCode != 200 && answer.statusCode != 202) {
        throw apiExceptionFromResponse(answer);
    }
}
