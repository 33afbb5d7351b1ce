/*
 * Reads a month's target draft and the comment of a job from the server, and sends items back to
 * be applied. Each call makes its own client, waits for one answer and passes it through
 * draftObject, so the caller gets a JSON object or an exception. Nothing is kept between calls.
 */
#include "services/finance/target_draft_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

const QString kDraftPath = QStringLiteral("/business-target/draft-month");

Json draftObject(const HResponse& answer) {
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    Json body = answer.json();
    // A 200 with a list or null raises a runtime_error, not the ApiException of a wrong status, so
    // callers have to expect both.
    if (!body.is_object()) {
        throw std::runtime_error("draft answer is not an object");
    }
    return body;
}

}  // namespace

// Zeros pad the year to four digits and the month to two: March 2024 gives "2024-03".
QString TargetDraftService::monthKey(const DateTime& month) {
    return QStringLiteral("%1-%2")
        .arg(month.year(), 4, 10, QLatin1Char('0'))
        .arg(month.month(), 2, 10, QLatin1Char('0'));
}

QCoro::Task<Json> TargetDraftService::draft(QString monthKey) {
    HClient client(Registry::global().find<SessionContext>());
    const QString path = ApiPath(kDraftPath).query(QStringLiteral("month"), monthKey).toString();
    const HResponse answer = co_await client.get(path);
    Json body = draftObject(answer);
    co_return body;
}

QCoro::Task<Json> TargetDraftService::aiComment(QString jobId) {
    HClient client(Registry::global().find<SessionContext>());
    const QString path = ApiPath(kDraftPath + u"/comment").segment(jobId).toString();
    const HResponse answer = co_await client.get(path);
    Json body = draftObject(answer);
    co_return body;
}

QCoro::Task<Json> TargetDraftService::apply(Json items) {
    HClient client(Registry::global().find<SessionContext>());
    const QString path = kDraftPath + u"/apply";
    // The inner braces form a key and value pair, so the body is an object with the one member
    // "items" and not a bare list.
    const QByteArray body = QByteArray::fromStdString(Json{{"items", std::move(items)}}.dump());
    const HttpHeaders headers{{"Content-Type", "application/json"}};
    const HResponse answer = co_await client.postAsString(path, body, headers);
    Json result = draftObject(answer);
    co_return result;
}
