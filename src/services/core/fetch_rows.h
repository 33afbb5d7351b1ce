#pragma once

#include <QCoroTask>
#include <QString>

#include <vector>

#include "util/http/api_exception.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"

// GETs `path` of the application server for `session` and reads its answer
// as JSON. A status other than 200 is raised; a body that is not JSON is a
// JsonError.
inline QCoro::Task<Json> fetchJson(SessionContext& session, QString path) {
    HClient client(session);
    const HResponse answer = co_await client.get(std::move(path));
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    Json body = JsonQt::parse(answer.body);
    co_return body;
}

// The same for the registered session.
inline QCoro::Task<Json> fetchJson(QString path) {
    return fetchJson(Registry::global().find<SessionContext>(), std::move(path));
}

// GETs `path` of the application server for `session` and reads its list
// answer row by row with Row::fromJson. A status other than 200 is raised; a
// row that does not read fails the whole answer.
// GETs `path` for `session` and reads its list answer as a JSON array. A status
// other than 200 is raised.
inline QCoro::Task<Json> fetchListJson(SessionContext& session, QString path) {
    HClient client(session);
    const HResponse answer = co_await client.get(std::move(path));
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    Json list = decodeListJson(answer.body);
    co_return list;
}

inline QCoro::Task<Json> fetchListJson(QString path) {
    return fetchListJson(Registry::global().find<SessionContext>(), std::move(path));
}

template <typename Row>
QCoro::Task<std::vector<Row>> fetchRows(SessionContext& session, QString path) {
    const Json list = co_await fetchListJson(session, std::move(path));
    std::vector<Row> rows;
    rows.reserve(list.size());
    for (const Json& row : list) {
        rows.push_back(Row::fromJson(row));
    }
    co_return rows;
}

// The same for the registered session.
template <typename Row>
QCoro::Task<std::vector<Row>> fetchRows(QString path) {
    return fetchRows<Row>(Registry::global().find<SessionContext>(), std::move(path));
}
