/*
 * Wraps the notification endpoints in thin calls that return the server's JSON mostly undecoded.
 * Each answer passes through notificationOk before its body is read, so an error page is never
 * parsed as a result. Plain reads share getJson and getList, while the writes build their own
 * requests. No call keeps anything between requests.
 */
#include "services/admin/notification_admin_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

// Takes and returns the answer by value so that it can wrap a co_await directly and hand the
// checked answer on.
HResponse notificationOk(HResponse answer) {
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    return answer;
}

// Expects an answer whose status was already checked. JSON of another kind, such as a list, is
// refused here, so callers can look up fields straight away.
Json notificationObject(const HResponse& answer) {
    Json body = JsonQt::parse(answer.body);
    if (!body.is_object()) {
        throw JsonError("expected an object");
    }
    return body;
}

// Looked up anew for each request, so no reference to the session is stored in the service.
SessionContext& notificationSession() {
    return Registry::global().find<SessionContext>();
}

}  // namespace

// Static, like getList: the running task holds no pointer to the service, which may be destroyed
// before the answer arrives.
QCoro::Task<Json> NotificationAdminService::getJson(QString path) {
    HClient client(notificationSession());
    const HResponse answer = notificationOk(co_await client.get(std::move(path)));
    co_return notificationObject(answer);
}

QCoro::Task<std::vector<Json>> NotificationAdminService::getList(QString path) {
    HClient client(notificationSession());
    const HResponse answer = notificationOk(co_await client.get(std::move(path)));
    // Kept in a named variable because begin() and end() must come from the same list.
    const Json list = decodeListJson(answer.body);
    co_return std::vector<Json>(list.begin(), list.end());
}

// Not a coroutine itself; it passes on the task of getJson, and so do the list reads with getList.
QCoro::Task<Json> NotificationAdminService::status() const {
    return getJson(QStringLiteral("/notifications/status"));
}

QCoro::Task<std::vector<Json>> NotificationAdminService::senders() const {
    return getList(QStringLiteral("/notifications/senders"));
}

QCoro::Task<std::vector<Json>> NotificationAdminService::searchUsers(QString text) const {
    // The path is complete before the task starts. Outer blanks are cut, so "  sales " searches
    // for "sales", while blanks between words stay.
    return getList(ApiPath(QStringLiteral("/notifications/recipients"))
                       .query(QStringLiteral("search"), text.trimmed())
                       .toString());
}

QCoro::Task<std::vector<Json>> NotificationAdminService::searchGroups(QString text) const {
    return getList(ApiPath(QStringLiteral("/notifications/groups"))
                       .query(QStringLiteral("search"), text.trimmed())
                       .toString());
}

QCoro::Task<Json> NotificationAdminService::send(NotificationDraft draft) const {
    HClient client(notificationSession());
    // Only 200 counts as sent; even another success status such as 202 raises an exception.
    const HResponse answer =
        notificationOk(co_await client.post(QStringLiteral("/notifications/send"), draft.toJson()));
    co_return notificationObject(answer);
}

QCoro::Task<> NotificationAdminService::setSender(QString userId, bool grant) const {
    HClient client(notificationSession());
    // Granting and revoking share this path and differ only in the method: for user 42 it is
    // "/users/42/notification-sender".
    const QString path =
        ApiPath(QStringLiteral("/users")).segment(userId).toString() + u"/notification-sender";
    if (grant) {
        // The returned answer is dropped; the call is there for the exception it throws on a
        // refusal.
        notificationOk(co_await client.post(path));
    } else {
        notificationOk(co_await client.del(path));
    }
}

QCoro::Task<Json> NotificationAdminService::completeSetup() const {
    HClient client(notificationSession());
    // A 200 means only that the call was answered: the object is returned without looking at its
    // contents, so the caller must check for errors in it.
    const HResponse answer = notificationOk(
        co_await client.post(QStringLiteral("/notifications/setup?includeBusinessGroups=true")));
    co_return notificationObject(answer);
}
