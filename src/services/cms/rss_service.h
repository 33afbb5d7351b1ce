// The server's RSS reader: the subscriptions, their items, and turning an
// item's page into a draft. The server's objects are kept as they come.
// Online only; a status other than the expected one throws the answer's
// ApiException (so a 201 to a call with a body is a failure), an answer of
// the wrong shape a JsonError, a connection failure reaches the caller as it is.
#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

#include "util/json.h"
#include "util/session_context.h"

class RssService {
public:
    // The session registered as SessionContext.
    RssService();
    explicit RssService(SessionContext& session);

    QCoro::Task<std::vector<Json>> feeds();
    QCoro::Task<Json> addFeed(QString url);
    // 200 or 204.
    QCoro::Task<> deleteFeed(QString id);
    QCoro::Task<std::vector<Json>> items(QString feedId);
    // Whether the page behind `url` may be read automatically ("kind" "OK").
    QCoro::Task<Json> check(QString url);
    // The page converted: "title", "markdown", "description".
    QCoro::Task<Json> draft(QString url);
    // 200 or 204.
    QCoro::Task<> markShared(QString url, std::optional<QString> postId);

private:
    SessionContext& m_session;
};
