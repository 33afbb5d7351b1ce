#include "services/reports/insight_service.h"

#include "services/core/fetch_rows.h"
#include "util/http/api_exception.h"
#include "util/http/decode_list_json.h"
#include "util/http/form_url_encoding.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

QString insightBusinessQuery(const QString& businessId) {
    return QStringLiteral("?businessId=") +
           QString::fromLatin1(FormUrlEncoding::encodeComponent(businessId));
}

}  // namespace

QString InsightService::insightsPath(const QString& businessId) {
    return QStringLiteral("/insights") + insightBusinessQuery(businessId);
}

QString InsightService::kpiHistoryPath(const QString& businessId, int days) {
    return QStringLiteral("/insights/kpi-history") + insightBusinessQuery(businessId) +
           QStringLiteral("&days=") + QString::number(days);
}

QString InsightService::runPath(const QString& businessId) {
    return QStringLiteral("/insights/run") + insightBusinessQuery(businessId);
}

QCoro::Task<std::vector<BusinessInsight>> InsightService::fetch(QString businessId) {
    std::vector<BusinessInsight> insights =
        co_await fetchRows<BusinessInsight>(insightsPath(businessId));
    co_return insights;
}

QCoro::Task<std::vector<Json>> InsightService::kpiHistory(QString businessId, int days) {
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer = co_await client.get(kpiHistoryPath(businessId, days));
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    const Json list = decodeListJson(answer.body);
    std::vector<Json> rows;
    rows.reserve(list.size());
    for (const Json& row : list) {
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
    if (answer.statusCode != 200 && answer.statusCode != 202) {
        throw apiExceptionFromResponse(answer);
    }
}
