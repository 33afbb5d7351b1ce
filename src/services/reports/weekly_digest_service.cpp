/*
 * Fetches one business's digest with a single request and decodes it; no handler surrounds the
 * steps, so a failure in either ends the task with that exception.
 */
#include "services/reports/weekly_digest_service.h"

#include "services/core/fetch_rows.h"
#include "util/http/api_path.h"

QString WeeklyDigestService::pathFor(const QString& businessId) {
    return ApiPath(QStringLiteral("/weekly-digest"))
        .query(QStringLiteral("businessId"), businessId, ApiPath::QueryEncoding::Form)
        .toString();
}

QCoro::Task<WeeklyDigestResponse> WeeklyDigestService::fetch(QString businessId) {
    const Json body = co_await fetchJson(pathFor(businessId));
    co_return WeeklyDigestResponse::fromJson(body);
}
