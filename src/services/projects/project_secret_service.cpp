/*
 * Fetches one password per call with the session's client, checking the status before it reads the
 * body.
 */
#include "services/projects/project_secret_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/registry.h"
#include "util/session_context.h"

QCoro::Task<QString> ProjectSecretService::reveal(QString resource, QString id) const {
    HClient client(Registry::global().find<SessionContext>());
    // Only the id is added as a segment; the resource goes in as given, so it must be a plain path
    // part.
    const QString path = ApiPath(u'/' + resource).segment(id).toString() + u"/password";
    const HResponse answer = co_await client.get(path);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    const Json body = answer.json();
    if (!body.is_object()) {
        throw JsonError("the password answer is not an object");
    }
    // A missing password and an empty one look the same to the caller.
    co_return JsonFields::text(body, "password").value_or(QString());
}
