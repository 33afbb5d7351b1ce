#include "services/reports/weekly_digest_service.h"

#include "util/http/api_exception.h"
#include "util/http/form_url_encoding.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"

QString WeeklyDigestService::pathFor(const QString& businessId) {
    return QStringLiteral("/weekly-digest?businessId=") +
           QString::fromLatin1(FormUrlEncoding::encodeComponent(businessId));
}

QCoro::Task<WeeklyDigestResponse> WeeklyDigestService::fetch(QString businessId) {
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer = co_await client.get(pathFor(businessId));
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    WeeklyDigestResponse digest = WeeklyDigestResponse::fromJson(JsonQt::parse(answer.body));
    co_return digest;
}
