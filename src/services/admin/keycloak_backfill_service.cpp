/*
 * Both repairs are one POST without a body that differs only in its path, so runBackfill does the
 * sending, the status check and the decoding for either.
 */
#include "services/admin/keycloak_backfill_service.h"

#include <QString>

#include "util/http/api_exception.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/timeouts.h"

namespace {

// The path is taken by value so that it lives in the coroutine's own frame and not in the
// caller's, which may be gone once the task suspends.
QCoro::Task<KeycloakBackfillResult> runBackfill(QString path) {
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer =
        co_await client.post(std::move(path), std::nullopt, Timeouts::current().identityRepair);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    const Json body = JsonQt::parse(answer.body);
    // Checked before fromJson, so a valid JSON array or number is reported as a wrong answer too.
    if (!body.is_object()) {
        throw JsonError("a repair result must be an object");
    }
    co_return KeycloakBackfillResult::fromJson(body);
}

}  // namespace

QCoro::Task<KeycloakBackfillResult> KeycloakBackfillService::backfillCorporations() const {
    return runBackfill(QStringLiteral("/internal/keycloak-backfill/corporations"));
}

QCoro::Task<KeycloakBackfillResult> KeycloakBackfillService::backfillBusinesses() const {
    return runBackfill(QStringLiteral("/internal/keycloak-backfill/businesses"));
}
