#include "services/reports/daily_digest_service.h"

#include "util/http/api_exception.h"
#include "util/http/form_url_encoding.h"
#include "util/http/h_client.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

QCoro::Task<Json> digestGetObject(QString path) {
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer = co_await client.get(std::move(path));
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    Json body = JsonQt::parse(answer.body);
    co_return body;
}

}  // namespace

QString DailyDigestService::pathFor(const QString& fixedPath, const QString& businessId,
                                    const std::optional<DateTime>& date) {
    // Encoded, so an id can never add or change a query parameter.
    QString path = fixedPath + u"?businessId=" +
                   QString::fromLatin1(FormUrlEncoding::encodeComponent(businessId));
    if (date) {
        path += u"&date=" + date->dayText();
    }
    return path;
}

QCoro::Task<DailyDigestResponse> DailyDigestService::fetch(QString businessId) {
    const Json body = co_await digestGetObject(pathFor(u"/daily-digest"_qs, businessId, {}));
    co_return DailyDigestResponse::fromJson(body);
}

QCoro::Task<RevenueDetails> DailyDigestService::fetchRevenueDetails(
    QString businessId, std::optional<DateTime> date) {
    const Json body =
        co_await digestGetObject(pathFor(u"/daily-digest/revenue-details"_qs, businessId, date));
    co_return RevenueDetails::fromJson(body);
}

QCoro::Task<> DailyDigestService::requeueAi(QString businessId, std::optional<DateTime> date) {
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer =
        co_await client.post(pathFor(u"/daily-digest/ai-requeue"_qs, businessId, date));
    if (answer.statusCode != 200 && answer.statusCode != 202) {
        throw apiExceptionFromResponse(answer);
    }
}
