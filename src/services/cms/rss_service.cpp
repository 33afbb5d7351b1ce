/*
 * Each call opens a client on the held session, sends one request and passes the answer to one of
 * three checkers: one for lists, one for objects and one for answers whose body doesn't matter.
 * The checkers decide which statuses count and which exception a caller sees, so the calls
 * themselves hold no error handling. Nothing is stored between calls.
 */
#include "services/cms/rss_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/json_qt.h"
#include "util/registry.h"

namespace {

const QString kRssFeedsPath = QStringLiteral("/cms-client-rss/feeds");

// A single element that is not an object fails the whole list, so callers can read fields from
// each entry without testing its type. An empty array passes and gives an empty vector.
std::vector<Json> rssList(const HResponse& answer) {
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    const Json body = JsonQt::parse(answer.body);
    if (!body.is_array()) {
        throw JsonError("a list was expected");
    }
    std::vector<Json> objects;
    for (const Json& element : body) {
        if (!element.is_object()) {
            throw JsonError("a list of objects was expected");
        }
        objects.push_back(element);
    }
    return objects;
}

// Another success status is no success either; without a message of the
// server's own it is told with the caller's words, not as an HTTP failure.
[[noreturn]] void rssRefuse(const HResponse& answer) {
    // The exception is built first because its message shows whether the server gave words of its
    // own. A 201 whose message equals the default text for 201 becomes a JsonError; a 201 with its
    // own message, or a 404, is thrown as the ApiException.
    const ApiException refused = apiExceptionFromResponse(answer);
    if (answer.statusCode >= 200 && answer.statusCode < 300 &&
        refused.message() == defaultApiMessage(answer.statusCode)) {
        throw JsonError("an answer with status 200 was expected");
    }
    throw refused;
}

Json rssObject(const HResponse& answer) {
    if (answer.statusCode != 200) {
        rssRefuse(answer);
    }
    Json body = JsonQt::parse(answer.body);
    // Parsing alone isn't enough: a bare text, number or list is valid JSON, yet has no fields for
    // the caller to read.
    if (!body.is_object()) {
        throw JsonError("an object was expected");
    }
    return body;
}

void rssDone(const HResponse& answer) {
    // The body is never parsed, since a 204 has none.
    if (answer.statusCode != 200 && answer.statusCode != 204) {
        throw apiExceptionFromResponse(answer);
    }
}

}  // namespace

RssService::RssService() : RssService(Registry::global().find<SessionContext>()) {}

// Only a reference is kept, so the session must outlive this service and any call still running on
// it.
RssService::RssService(SessionContext& session) : m_session(session) {}

static Json rssUrlBody(const QString& url) {
    Json body = Json::object();
    body["url"] = JsonQt::toStd(url);
    return body;
}

QCoro::Task<std::vector<Json>> RssService::feeds() {
    HClient client(m_session);
    // The answer is checked after the await, so a refusal surfaces when the caller awaits the
    // task.
    const HResponse answer = co_await client.get(kRssFeedsPath);
    co_return rssList(answer);
}

QCoro::Task<Json> RssService::addFeed(QString url) {
    const Json body = rssUrlBody(url);
    HClient client(m_session);
    const HResponse answer = co_await client.post(kRssFeedsPath, body);
    co_return rssObject(answer);
}

QCoro::Task<> RssService::deleteFeed(QString id) {
    const QString path = ApiPath(kRssFeedsPath).segment(id).toString();
    HClient client(m_session);
    const HResponse answer = co_await client.del(path);
    rssDone(answer);
}

QCoro::Task<std::vector<Json>> RssService::items(QString feedId) {
    // The fixed ending is added after the id has been placed: feed "7" gives
    // "/cms-client-rss/feeds/7/items".
    const QString path = ApiPath(kRssFeedsPath).segment(feedId).toString() + QStringLiteral("/items");
    HClient client(m_session);
    const HResponse answer = co_await client.get(path);
    co_return rssList(answer);
}

QCoro::Task<Json> RssService::check(QString url) {
    const Json body = rssUrlBody(url);
    // The verdict is not examined here; a page that may not be read still returns normally as long
    // as the answer is a 200 with an object.
    HClient client(m_session);
    const HResponse answer = co_await client.post(QStringLiteral("/cms-client-rss/check"), body);
    co_return rssObject(answer);
}

QCoro::Task<Json> RssService::draft(QString url) {
    const Json body = rssUrlBody(url);
    HClient client(m_session);
    const HResponse answer = co_await client.post(QStringLiteral("/cms-client-rss/draft"), body);
    co_return rssObject(answer);
}

QCoro::Task<> RssService::markShared(QString url, std::optional<QString> postId) {
    Json body = rssUrlBody(url);
    // A missing post id is sent as an explicit null, so the "postId" key is present in the body
    // either way.
    body["postId"] = postId ? Json(JsonQt::toStd(*postId)) : Json(nullptr);
    HClient client(m_session);
    const HResponse answer = co_await client.post(QStringLiteral("/cms-client-rss/shared"), body);
    rssDone(answer);
}
