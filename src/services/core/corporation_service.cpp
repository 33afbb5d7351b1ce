/*
 * Reads and replaces a corporation's switched-off screen keys as a JSON list under one shared
 * path. Both calls turn exceptions into their failure value, so callers must look at the result.
 */
#include "services/core/corporation_service.h"

#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/registry.h"
#include "util/session_context.h"

QString CorporationService::screensPath(const QString& corporationId) {
    return ApiPath(QStringLiteral("/corporation"))
        .segment(corporationId)
        .segment(QStringLiteral("screens"))
        .toString();
}

QCoro::Task<std::optional<QStringList>> CorporationService::getDisabledScreens(
    QString corporationId) {
    try {
        HClient client(Registry::global().find<SessionContext>());
        const HResponse answer = co_await client.get(screensPath(corporationId));
        if (answer.statusCode != 200) {
            co_return std::nullopt;
        }
        const Json list = decodeListJson(answer.body);
        QStringList keys;
        for (const Json& key : list) {
            if (!key.is_string()) {
                // One entry that is not a text rejects the whole answer, since a shortened list
                // would show that screen as switched on.
                co_return std::nullopt;
            }
            keys.append(QString::fromStdString(key.get<std::string>()));
        }
        // An empty list from the server comes back as an empty QStringList, which is distinct from
        // the nullopt of a failed read.
        co_return keys;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> CorporationService::updateDisabledScreens(QString corporationId,
                                                            QStringList keys) {
    try {
        // Starting from an explicit array makes an empty key list go out as "[]"; a default Json
        // value would be dumped as "null".
        Json list = Json::array();
        for (const QString& key : keys) {
            list.push_back(key.toStdString());
        }
        HClient client(Registry::global().find<SessionContext>());
        const HResponse answer = co_await client.putAsString(
            screensPath(corporationId), QByteArray::fromStdString(list.dump()));
        co_return answer.statusCode == 200;
    } catch (const std::exception&) {
        co_return false;
    }
}
