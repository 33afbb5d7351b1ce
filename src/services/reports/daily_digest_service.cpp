/*
 * Asks the server for a business's digest, its revenue details or a new AI commentary. Each call
 * wraps the registered session in a SessionForBusiness, builds its address with pathFor and sends
 * the request through that wrapped session. The two reads get their JSON from fetchJson and
 * convert it to a model, while requeueAi posts by itself and checks the status.
 */
#include "services/reports/daily_digest_service.h"

#include "services/core/fetch_rows.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/registry.h"
#include "util/session_context.h"

QString DailyDigestService::pathFor(const QString& fixedPath, const QString& businessId,
                                    const std::optional<DateTime>& date) {
    // Encoded, so an id can never add or change a query parameter.
    ApiPath path(fixedPath);
    path.query(u"businessId"_qs, businessId, ApiPath::QueryEncoding::Form);
    // Without a date the parameter is left out altogether, so the query holds the business id
    // alone.
    if (date) {
        path.query(u"date"_qs, date->dayText(), ApiPath::QueryEncoding::Form);
    }
    return path.toString();
}

QCoro::Task<DailyDigestResponse> DailyDigestService::fetch(QString businessId) {
    // The header names the business asked about, not the selected one.
    SessionForBusiness session(Registry::global().find<SessionContext>(), businessId);
    QString path = pathFor(u"/daily-digest"_qs, businessId, {});
    QCoro::Task<Json> asking = fetchJson(session, std::move(path));
    const Json body = co_await std::move(asking);
    co_return DailyDigestResponse::fromJson(body);
}

QCoro::Task<RevenueDetails> DailyDigestService::fetchRevenueDetails(
    QString businessId, std::optional<DateTime> date) {
    // Wrapped with the same id that goes into the query, so header and query cannot name different
    // businesses.
    SessionForBusiness session(Registry::global().find<SessionContext>(), businessId);
    QString path = pathFor(u"/daily-digest/revenue-details"_qs, businessId, date);
    QCoro::Task<Json> asking = fetchJson(session, std::move(path));
    const Json body = co_await std::move(asking);
    co_return RevenueDetails::fromJson(body);
}

QCoro::Task<> DailyDigestService::requeueAi(QString businessId, std::optional<DateTime> date) {
    SessionForBusiness session(Registry::global().find<SessionContext>(), businessId);
    // Built on the wrapped session, not the registered one; the session is declared first and so
    // outlives the client.
    HClient client(session);
    QString path = pathFor(u"/daily-digest/ai-requeue"_qs, businessId, date);
    std::optional<Json> noBody;
    std::optional<HTimeLimit> limit;
    QCoro::Task<HResponse> posting = client.post(std::move(path), std::move(noBody), limit);
    const HResponse answer = co_await std::move(posting);
    // 202 only says the order was accepted, so the new commentary may not exist yet when this
    // returns.
    if (answer.statusCode != 200 && answer.statusCode != 202) {
        throw apiExceptionFromResponse(answer);
    }
}
