#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "services/core/entity_descriptor.h"
#include "services/core/queued_command_ref.h"
#include "services/core/record_box.h"
#include "util/grid/request_grid.h"
#include "util/http/h_response.h"
#include "util/json.h"

class LateWrite;
class QuorvRegistry;

// The entity-service family on records in their JSON form; EntityService<T>
// puts the record type on top. Reads go to the server and fall back to the
// record box; writes wait a short while for the server and, when it does not
// answer in time or cannot be reached, are journaled and applied to the box at
// once. A server answer other than success is raised to the caller and never
// journaled. Members that depart from the pattern build their operations from
// the same pieces (plans, RecordBox, request).
class EntityServiceBase {
public:
    EntityServiceBase(EntityDescriptor descriptor, RecordForms forms);
    virtual ~EntityServiceBase() = default;
    EntityServiceBase(const EntityServiceBase&) = delete;
    EntityServiceBase& operator=(const EntityServiceBase&) = delete;

    const EntityDescriptor& descriptor() const { return m_descriptor; }
    // The scoped names at this moment (user or selected business).
    QString recordBoxName() const;
    QString journalBoxName() const;

protected:
    // A write's outcome: the server's record, or the given one when it was
    // journaled (with the id it was given then).
    struct WriteResult {
        Json record;
        bool fromServer = false;
    };
    struct WritePlan {
        QString action;     // the journal action
        QByteArray method;  // "POST" or "PUT"
        QString path;
        // A 200 within the deadline.
        std::function<WriteResult(const Json& sent, const HResponse& answer, const RecordBox& box)>
            onAnswer;
        // A 200 after the deadline, before its command leaves the journal.
        std::function<void(const Json& sent, const HResponse& answer, const RecordBox& box)>
            onLateAnswer;
    };
    struct DeletePlan {
        // A 200 within the deadline: the result.
        std::function<std::optional<Json>(const QString& id, const HResponse& answer,
                                          const RecordBox& box)>
            onAnswer;
        // The result when the delete was journaled, from the boxed record.
        std::function<Json(const QString& id, const Json& boxed)> onQueued;
    };

    QCoro::Task<GridAnswer<Json>> gridRecords(RequestGrid grid);
    QCoro::Task<std::vector<Json>> gridRecordsOrThrow(RequestGrid grid);
    QCoro::Task<std::optional<Json>> fetchRecord(QString id);
    QCoro::Task<WriteResult> sendWrite(WritePlan plan, Json record);
    // DELETE at the record's path; nothing without a request for an empty id.
    QCoro::Task<std::optional<Json>> sendDelete(QString id, DeletePlan plan);

    // The family's plans: POST or PUT at the path, the answer's record boxed
    // (under its own id, the client's copy dropped when the server gave another).
    WritePlan standardWrite(const QString& action) const;
    DeletePlan standardDelete() const;

    RecordBox recordBox() const { return {recordBoxName(), m_forms}; }
    QString recordPath(const QString& id) const;
    const RecordForms& forms() const { return m_forms; }

    // One request through a client of its own; the session's headers.
    static QCoro::Task<HResponse> request(QByteArray method, QString path,
                                          std::optional<Json> body = std::nullopt);
    // The records of a grid answer in their checked form; throws for any other body.
    std::vector<Json> decodeRecords(const HResponse& answer) const;

    // Told the error text of a grid request that failed (not one answered
    // with another status) before the answer comes from the box.
    virtual void gridRequestFailed(const QString& error);
    // Told of a grid answer other than 200 before the answer comes from the box.
    virtual void gridAnswerRefused(const HResponse& answer);

private:
    // A write sent and waited for up to the write deadline: a 200 answer, or
    // none (then `late` is set while the request still runs). Another status
    // is raised as ApiException.
    struct WriteAttempt {
        std::optional<HResponse> answer;
        std::shared_ptr<LateWrite> late;
    };
    static QCoro::Task<WriteAttempt> attemptWrite(QByteArray method, QString path,
                                                  std::optional<Json> body);

    QString scoped(const QString& base) const;
    QueuedCommandRef journal(const Json& record, const QString& action,
                             const QString& journalBoxName) const;

    EntityDescriptor m_descriptor;
    RecordForms m_forms;
};
