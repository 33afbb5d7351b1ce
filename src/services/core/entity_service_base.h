#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "services/core/delivery_answer.h"
#include "services/core/entity_descriptor.h"
#include "services/core/list_answer.h"
#include "services/core/queued_command_ref.h"
#include "services/core/record_box.h"
#include "util/grid/request_grid.h"
#include "util/http/answer_caps.h"
#include "util/http/h_response.h"
#include "util/json.h"

class LateWrite;
class QuorvRegistry;

// The entity-service family on records in their JSON form; EntityService<T>
// puts the record type on top. Reads go to the server and fall back to the
// record box; writes wait a short while for the server and, when it does not
// answer in time or cannot be reached, are journaled and applied to the box at
// once. A server answer other than success is raised to the caller and never
// journaled. The descriptor's options change that pattern (an online-only
// member, the write's wait, the plans); members that depart from it further
// build their operations from the same pieces (plans, RecordBox, journal,
// request).
//
// A grid answer is read off the UI thread, row by row (ListAnswer), and boxed
// in slices (RecordBoxWrites); the caller gets the rows once they are boxed.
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
        // A success whose body is not this delivers nothing: it is journaled.
        DeliveryAnswer::Expect answer = DeliveryAnswer::Expect::JsonBody;
        // A 201 counts as the 200 below (servers that answer a create so).
        bool acceptsCreated = false;
        // A 200 within the deadline.
        std::function<WriteResult(const Json& sent, const HResponse& answer, const RecordBox& box)>
            onAnswer;
        // A 200 after the deadline, before its command leaves the journal.
        std::function<void(const Json& sent, const HResponse& answer, const RecordBox& box)>
            onLateAnswer;
    };
    struct DeletePlan {
        DeliveryAnswer::Expect answer = DeliveryAnswer::Expect::JsonBody;
        // A 200 within the deadline: the result.
        std::function<std::optional<Json>(const QString& id, const HResponse& answer,
                                          const RecordBox& box)>
            onAnswer;
        // The result when the delete was journaled, from the boxed record.
        std::function<Json(const QString& id, const Json& boxed)> onQueued;
    };

    // A grid answer of 200 goes row by row to `reader`, on a worker thread,
    // and into the box; `local` is then empty. On any other status or failure
    // (online-only members: raised) the box's records, filtered, sorted and
    // paged, in their checked form.
    struct GridRows {
        std::vector<Json> local;
        bool fromServer = false;
    };
    QCoro::Task<GridRows> gridRecords(RequestGrid grid, ListAnswer::RowReader reader);
    // Every row of the server's answer or none: the answer is boxed whole as
    // it came, and an unreadable row, a refusal or no answer leaves the box's
    // answer instead (in `local`, fromServer false). For services whose list
    // must never be half the server's.
    QCoro::Task<GridRows> wholeGridRecords(RequestGrid grid);
    // The box's answer to a grid query: its records filtered, sorted and
    // paged (the descriptor's page size when the query sets none).
    std::vector<Json> localRecords(const RecordBox& box, RequestGrid grid) const;
    // The same, raising every failure and ApiException for another status.
    QCoro::Task<> gridRecordsOrThrow(RequestGrid grid, ListAnswer::RowReader reader);
    QCoro::Task<std::optional<Json>> fetchRecord(QString id);
    QCoro::Task<WriteResult> sendWrite(WritePlan plan, Json record);
    // DELETE at the record's path; nothing without a request for an empty id.
    QCoro::Task<std::optional<Json>> sendDelete(QString id, DeletePlan plan);

    // The plans the descriptor names (createPlan, updatePlan, deletePlan).
    WritePlan writePlan(const QString& action) const;
    DeletePlan deletePlan() const;
    // The family's plans: POST or PUT at the path, the answer's record boxed
    // (under its own id, the client's copy dropped when the server gave another).
    WritePlan standardWrite(const QString& action) const;
    DeletePlan standardDelete() const;
    // POST or PUT at the path; the answer is not read, the box keeps what was sent.
    WritePlan keepSentWrite(const QString& action) const;
    // The answer is not read; the result holds only the id.
    DeletePlan idOnlyDelete() const;
    // The answer's record; a body that holds none answers the copy the box
    // held before the delete, else a record holding only the id.
    DeletePlan knownRecordDelete() const;

    // Appends the write to the journal named (take the name before any await:
    // the selected business may change meanwhile); the command's id is the
    // record's, or a new one. For members with an offline branch of their own.
    QueuedCommandRef journal(const Json& record, const QString& action,
                             const QString& journalBoxName) const;

    // The record box of this moment; one that holds nothing and keeps nothing
    // for online-only members.
    RecordBox recordBox() const;
    QString recordPath(const QString& id) const;
    const RecordForms& forms() const { return m_forms; }

    // One request through a client of its own; the session's headers. At
    // most `answerCap` bytes of the answer are read (AnswerCaps).
    static QCoro::Task<HResponse> request(QByteArray method, QString path,
                                          std::optional<Json> body = std::nullopt,
                                          qint64 answerCap = AnswerCaps::kList);
    // The records of one bounded list answer (a page) in their checked form,
    // read at once on the calling thread; throws for any other body.
    std::vector<Json> decodeRecords(const HResponse& answer) const;
    // Reads a 200 list answer off the UI thread, row by row, and, unless the
    // member is online-only, boxes it in slices; for members whose list is
    // not the family's grid request.
    QCoro::Task<> takeListAnswer(HResponse answer, ListAnswer::RowReader reader,
                                 RecordBox box) const;
    // The same for a list whose rows add up to a figure (a report's total): a
    // row that does not read fails the call with JsonError and nothing is
    // boxed, so a list short of a row never passes for the whole one.
    QCoro::Task<> takeWholeListAnswer(HResponse answer, ListAnswer::RowReader reader,
                                      RecordBox box) const;

    // Told the error text of a grid request that failed (not one answered
    // with another status) before the answer comes from the box.
    virtual void gridRequestFailed(const QString& error);
    // Told of a grid answer other than 200 before the answer comes from the box.
    virtual void gridAnswerRefused(const HResponse& answer);

private:
    // A write sent and waited for as the descriptor says: a 200 answer, or
    // none (then `late` is set while the request still runs). Another status
    // (a 201 too, unless accepted) is raised as ApiException; so is a failure
    // of an online-only member.
    struct WriteAttempt {
        std::optional<HResponse> answer;
        std::shared_ptr<LateWrite> late;
    };
    QCoro::Task<WriteAttempt> attemptWrite(QByteArray method, QString path,
                                           std::optional<Json> body,
                                           DeliveryAnswer::Expect expect,
                                           bool anySuccess = false,
                                           bool acceptsCreated = false) const;
    // No journal for writes: onlineOnly or onlineOnlyWrites.
    bool writesOnlineOnly() const;
    void tellSkippedRows(const QStringList& notes) const;
    QCoro::Task<> takeRows(HResponse answer, ListAnswer::RowReader reader, RecordBox box,
                           bool whole) const;

    QString scoped(const QString& base) const;

    EntityDescriptor m_descriptor;
    RecordForms m_forms;
};
