/*
 * Sends a list of targets to the server in one request and mirrors it in the local box. After a
 * 200 the whole list is boxed at once; after a failure that isn't an ApiException each target is
 * journaled and boxed in turn. The box and the journal receive the same JSON that was sent, so the
 * stamps agree everywhere.
 */
#include "services/finance/business_target_service.h"

#include "util/http/api_exception.h"
#include "util/http/h_client.h"

BusinessTargetService::BusinessTargetService()
    : EntityService({.path = QStringLiteral("/business-target"),
                     .boxName = QStringLiteral("business_targets"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("BusinessTarget"),
                     .writeWait = WriteWait::Request,
                     .reconcilesLateWrites = false}) {}

QCoro::Task<GridAnswer<BusinessTarget>> BusinessTargetService::gridAnswer(RequestGrid grid) {
    // Every row or none: one unreadable row sends the answer to the box.
    GridRows rows = co_await wholeGridRecords(std::move(grid));
    GridAnswer<BusinessTarget> answer{decode(rows.local), rows.fromServer};
    co_return answer;
}

QCoro::Task<> BusinessTargetService::putBulk(std::vector<BusinessTarget>& targets) {
    // Without a registered session the author becomes empty, replacing whatever the target held.
    const auto* session = Registry::global().tryFind<SessionContext>();
    const std::optional<QString> username = session ? session->currentUsername() : std::nullopt;
    // Read once, so that all targets of one call carry the same update time.
    const DateTime now = DateTime::now();
    Json body = Json::array();
    for (BusinessTarget& target : targets) {
        target.updatedBy = username;
        target.updateTime = now;
        target.passive = false;
        // From here on only this JSON is used: the caller's vector isn't touched once the request
        // has started.
        body.push_back(target.toJson());
    }
    // Taken before the request: the selected business may change meanwhile.
    const RecordBox box = recordBox();
    const QString journalName = journalBoxName();
    try {
        HClient client(Registry::global().find<SessionContext>());
        const QString path = descriptor().path + u"/bulk";
        const QByteArray text = QByteArray::fromStdString(body.dump());
        const HResponse answer = co_await client.putAsString(path, text);
        if (answer.statusCode != 200) {
            throw apiExceptionFromResponse(answer);
        }
        box.putAll(std::vector<Json>(body.begin(), body.end()));
        co_return;
    } catch (const ApiException&) {
        // A refused list must not reach the loop below, or the replay would send it again. Nothing
        // is boxed either, though the caller's targets keep their new stamps.
        throw;
    } catch (const std::exception&) {
        // Journaled below; the replay sends one update per target.
    }
    for (const Json& target : body) {
        journal(target, QString::fromLatin1(LocalCommand::kUpdate), journalName);
        box.put(target);
    }
}
