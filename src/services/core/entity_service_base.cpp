/*
 * Runs an entity's reads and writes against the server with a local record box as fallback, in the
 * variant its descriptor selects. A read resolves the box, sends the request, boxes a 200 and
 * otherwise answers from the box, except that online-only members get the error raised. A write or
 * delete goes through one shared attempt that either yields an answer for the plan's callback,
 * raises, or comes back empty, in which case the command is journaled and the box changed at once.
 * Plans are bundles of callbacks, so the sending code stays the same whichever plan the descriptor
 * names. Box and journal names depend on the current user or business, so they are taken before
 * the first await.
 */
#include "services/core/entity_service_base.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

#include "services/core/command_journal.h"
#include "services/core/delivery_answer.h"
#include "services/core/late_write.h"
#include "services/core/record_box_index.h"
#include "services/core/record_box_writes.h"
#include "util/boxes/quorv_registry.h"
#include "util/console.h"
#include "util/deadline.h"
#include "util/grid/grid_evaluator.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/timeouts.h"
#include "util/uuid.h"

namespace {

QuorvRegistry& entityBoxes() {
    return Registry::global().find<QuorvRegistry>();
}

// Reads a list answer on a worker thread; the UI thread only waits.
QCoro::Task<ListAnswer::Read> readOnWorker(QByteArray body, ListAnswer::RowReader reader,
                                           Json (*boxed)(const Json&)) {
    // Result and exception live in shared pointers because the worker's lambda and this coroutine
    // both hold them. The exception is carried by hand so that the caller gets the original type
    // back: QtConcurrent would hand over one not derived from QException as QUnhandledException.
    auto read = std::make_shared<ListAnswer::Read>();
    auto failure = std::make_shared<std::exception_ptr>();
    // The body is let go here, on the worker: unmapping a large one takes
    // long enough to be felt on the UI thread. Callers hand it over whole.
    QFuture<void> reading =
        QtConcurrent::run([body = std::move(body), reader, boxed, read, failure]() mutable {
            try {
                *read = ListAnswer::read(body, reader, boxed);
            } catch (...) {
                *failure = std::current_exception();
            }
            // Moving the body into a local ends its life with this call. Left in the capture, it
            // would live as long as the lambda object, whose destruction is not tied to this
            // point.
            const QByteArray released = std::move(body);
        });
    co_await reading;
    if (*failure) {
        std::rethrow_exception(*failure);
    }
    ListAnswer::Read result = std::move(*read);
    co_return result;
}

}  // namespace

EntityServiceBase::EntityServiceBase(EntityDescriptor descriptor, RecordForms forms)
    : m_descriptor(std::move(descriptor)), m_forms(forms) {
    // Registers the unscoped box name under the entity type; the user or business part is added
    // only when a box is opened.
    RecordBoxIndex::remember(m_descriptor.entityType, m_descriptor.boxName);
}

// The name is worked out on each call and not cached, so the same service yields another box after
// the user or business changes.
QString EntityServiceBase::scoped(const QString& base) const {
    QuorvRegistry& boxes = entityBoxes();
    return m_descriptor.scope == BoxScope::User ? boxes.userScopedName(base)
                                                : boxes.businessScopedName(base);
}

QString EntityServiceBase::recordBoxName() const {
    return scoped(m_descriptor.boxName);
}

QString EntityServiceBase::journalBoxName() const {
    return scoped(m_descriptor.journalName);
}

// Online-only members get a detached box, so the code that puts, gets and removes needs no branch
// of its own for them.
RecordBox EntityServiceBase::recordBox() const {
    if (m_descriptor.onlineOnly) {
        return RecordBox::detached(m_forms);
    }
    return {recordBoxName(), m_forms};
}

QString EntityServiceBase::recordPath(const QString& id) const {
    return ApiPath(m_descriptor.path).segment(id).toString();
}

// Both grid hooks do nothing by default; a subclass overrides them to learn why the rows came from
// the box.
void EntityServiceBase::gridRequestFailed(const QString&) {}

void EntityServiceBase::gridAnswerRefused(const HResponse&) {}

QCoro::Task<HResponse> EntityServiceBase::request(QByteArray method, QString path,
                                                  std::optional<Json> body, qint64 answerCap) {
    // The client is a local of the coroutine frame and so lives until the answer has arrived. The
    // cap has to be set before the request goes out.
    HClient client(Registry::global().find<SessionContext>());
    client.setAnswerCap(answerCap);
    if (method == "POST") {
        HResponse answer = co_await client.post(std::move(path), std::move(body));
        co_return answer;
    }
    if (method == "PUT") {
        HResponse answer = co_await client.put(std::move(path), std::move(body));
        co_return answer;
    }
    if (method == "DELETE") {
        HResponse answer = co_await client.del(std::move(path));
        co_return answer;
    }
    // Any method other than the three above is sent as a GET. Neither GET nor DELETE passes the
    // body on, so one given with them is dropped.
    HResponse answer = co_await client.get(std::move(path));
    co_return answer;
}

void EntityServiceBase::tellSkippedRows(const QStringList& notes) const {
    for (const QString& note : notes) {
        AppConsole::line(m_descriptor.path + u" listesi: " + note);
    }
}

// All or nothing: an element that its form rejects throws out of the loop and no records are
// returned. wholeGridRecords relies on this to leave the box untouched by a half-readable answer.
std::vector<Json> EntityServiceBase::decodeRecords(const HResponse& answer) const {
    const Json list = decodeListJson(answer.body);
    std::vector<Json> records;
    records.reserve(list.size());
    for (const Json& element : list) {
        records.push_back(m_forms.record(element));
    }
    return records;
}

QCoro::Task<> EntityServiceBase::takeListAnswer(HResponse answer, ListAnswer::RowReader reader,
                                                RecordBox box) const {
    return takeRows(std::move(answer), std::move(reader), std::move(box), false);
}

QCoro::Task<> EntityServiceBase::takeWholeListAnswer(HResponse answer,
                                                     ListAnswer::RowReader reader,
                                                     RecordBox box) const {
    return takeRows(std::move(answer), std::move(reader), std::move(box), true);
}

QCoro::Task<> EntityServiceBase::takeRows(HResponse answer, ListAnswer::RowReader reader,
                                          RecordBox box, bool whole) const {
    std::optional<RecordBoxWrites::Ticket> ticket;
    // The reservation must come before the await below. If answer A arrives first with many rows
    // and answer B second with few, B may finish reading first; the places taken here still put A
    // before B, so the newer rows win.
    if (!m_descriptor.onlineOnly) {
        // The answer's place in the box's order is taken as it arrives.
        ticket = RecordBoxWrites::instance().reserve(box.open());
    }
    Json (*boxed)(const Json&) = m_descriptor.onlineOnly ? nullptr : m_forms.boxed;
    QCoro::Task<ListAnswer::Read> reading =
        readOnWorker(std::move(answer.body), std::move(reader), boxed);
    ListAnswer::Read read = co_await std::move(reading);
    tellSkippedRows(read.notes);
    // With 50 rows of which 48 were read, a whole list fails here and names 2 unreadable rows,
    // while an ordinary list goes on and boxes what was read. The notes are printed before this
    // check, so the console shows the reasons in both cases.
    if (whole && read.readRows < read.rows) {
        // The ticket goes unwritten: the box keeps what it held.
        throw JsonError(QString(m_descriptor.path + u" listesi: " +
                                QString::number(read.rows - read.readRows) +
                                u" satır okunamadı.")
                            .toStdString());
    }
    if (ticket) {
        RecordBoxWrites::Ticket place = std::move(*ticket);
        std::vector<ListAnswer::BoxEntry> entries = std::move(read.boxEntries);
        QCoro::Task<> writing = RecordBoxWrites::instance().write(std::move(place), std::move(entries));
        co_await std::move(writing);
    }
}

QCoro::Task<EntityServiceBase::GridRows> EntityServiceBase::gridRecords(
    RequestGrid grid, ListAnswer::RowReader reader) {
    // Online-only members have no stored rows to offer, so they take the raising variant and its
    // errors pass straight to the caller.
    if (m_descriptor.onlineOnly) {
        co_await gridRecordsOrThrow(std::move(grid), std::move(reader));
        co_return GridRows{{}, true};
    }
    // The box is resolved before the request. Resolved after it, an answer asked for under one
    // business could land in the box of another selected meanwhile.
    const RecordBox box = recordBox();
    std::optional<QString> failure;
    try {
        HClient client(Registry::global().find<SessionContext>());
        const QString gridPath = m_descriptor.path + u"/grid";
        // The grid is lent here and not moved, because the fallback at the end still needs it.
        HResponse answer = co_await client.requestGrid(gridPath, grid);
        if (answer.statusCode == 200) {
            // Still inside the try: a 200 whose body cannot be read as a list, or rows that cannot
            // be boxed, end in the fallback just like a lost connection.
            QCoro::Task<> taking = takeListAnswer(std::move(answer), std::move(reader), box);
            co_await std::move(taking);
            co_return GridRows{{}, true};
        }
        gridAnswerRefused(answer);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        gridRequestFailed(*failure);
    }
    std::vector<Json> records = localRecords(box, std::move(grid));
    co_return GridRows{std::move(records), false};
}

QCoro::Task<EntityServiceBase::GridRows> EntityServiceBase::wholeGridRecords(RequestGrid grid) {
    const RecordBox box = recordBox();
    try {
        HClient client(Registry::global().find<SessionContext>());
        const QString gridPath = m_descriptor.path + u"/grid";
        const HResponse answer = co_await client.requestGrid(gridPath, grid);
        if (answer.statusCode == 200) {
            // Every row is decoded before the box is touched, on the calling thread. A bad row
            // therefore jumps to the catch with the box as it was, and the caller gets the box's
            // rows with fromServer false.
            std::vector<Json> records = decodeRecords(answer);
            box.putAll(records);
            co_return GridRows{std::move(records), true};
        }
        gridAnswerRefused(answer);
    } catch (const std::exception& error) {
        gridRequestFailed(QString::fromUtf8(error.what()));
    }
    std::vector<Json> records = localRecords(box, std::move(grid));
    co_return GridRows{std::move(records), false};
}

std::vector<Json> EntityServiceBase::localRecords(const RecordBox& box, RequestGrid grid) const {
    // The grid is this function's own copy, so filling in the page size does not change the
    // caller's query.
    if (!grid.pageSize) {
        grid.pageSize = m_descriptor.offlinePageSize;
    }
    return GridEvaluator::applyOfflineFilters(box.all(), grid, m_descriptor.offlineGrid);
}

QCoro::Task<> EntityServiceBase::gridRecordsOrThrow(RequestGrid grid,
                                                    ListAnswer::RowReader reader) {
    const RecordBox box = recordBox();
    HClient client(Registry::global().find<SessionContext>());
    const QString gridPath = m_descriptor.path + u"/grid";
    HResponse answer = co_await client.requestGrid(gridPath, grid);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    QCoro::Task<> taking = takeListAnswer(std::move(answer), std::move(reader), box);
    co_await std::move(taking);
}

QCoro::Task<std::optional<Json>> EntityServiceBase::fetchRecord(QString id) {
    if (id.isEmpty()) {
        co_return std::nullopt;
    }
    const RecordBox box = recordBox();
    const QString path = recordPath(id);
    const std::optional<Json> noBody;
    // Without a box to fall back on, only a 404 counts as "no such record"; every other status but
    // 200 is raised, so the caller can tell a missing record from a failed request.
    if (m_descriptor.onlineOnly) {
        const HResponse answer = co_await request("GET", path, noBody, AnswerCaps::kRecord);
        if (answer.statusCode == 404) {
            co_return std::nullopt;
        }
        if (answer.statusCode != 200) {
            throw apiExceptionFromResponse(answer);
        }
        co_return m_forms.record(answer.json());
    }
    try {
        const HResponse answer = co_await request("GET", path, noBody, AnswerCaps::kRecord);
        if (answer.statusCode == 200) {
            Json record = m_forms.record(answer.json());
            box.put(record);
            co_return record;
        }
        // Under any other missing-record policy a 404 is treated like a 500: control falls through
        // and the boxed copy, if there is one, is returned. The caller cannot tell that copy from
        // a fresh one.
        if (answer.statusCode == 404 && m_descriptor.onMissingRecord == MissingRecord::Forget) {
            // Gone on the server: the stale copy must not pass for a live record.
            box.remove(id);
            co_return std::nullopt;
        }
    } catch (const std::exception&) {
        // Answered from the box below.
    }
    std::optional<Json> stored = box.get(id);
    co_return stored;
}

QueuedCommandRef EntityServiceBase::journal(const Json& record, const QString& action,
                                            const QString& journalBoxName) const {
    QuorvRegistry& boxes = entityBoxes();
    const std::optional<QString> id = RecordBox::idOf(record);
    if (!id && m_descriptor.journalNeedsId) {
        throw std::invalid_argument(m_descriptor.entityType.toStdString() +
                                    ": a write without an id cannot be journaled");
    }
    LocalCommand::Fields fields;
    // An id made up here goes on the command only; the record in the data stays without one. A
    // caller that needs both to agree must set the record's id first, as sendWrite does for
    // creates.
    fields.id = id.value_or(generateUUID());
    fields.entityType = m_descriptor.entityType;
    fields.action = action;
    fields.data = record;
    fields.timestamp = DateTime::now();
    fields.businessId = boxes.currentBusinessId();
    fields.corporationId = boxes.currentCorporationId();
    return CommandJournal(boxes).append(journalBoxName, std::move(fields));
}

bool EntityServiceBase::writesOnlineOnly() const {
    return m_descriptor.onlineOnly || m_descriptor.onlineOnlyWrites;
}

QCoro::Task<EntityServiceBase::WriteAttempt> EntityServiceBase::attemptWrite(
    QByteArray method, QString path, std::optional<Json> body, DeliveryAnswer::Expect expect,
    bool anySuccess, bool acceptsCreated) const {
    WriteAttempt attempt;
    const bool onlineOnly = writesOnlineOnly();
    // This branch waits for the request to finish, with no entity write deadline. When it fails
    // for a member that journals, the attempt comes back with neither an answer nor a late part,
    // so the caller journals without anything left to arm.
    if (onlineOnly || m_descriptor.writeWait == WriteWait::Request) {
        try {
            attempt.answer = co_await request(std::move(method), std::move(path), std::move(body));
        } catch (const std::exception&) {
            if (onlineOnly) {
                throw;  // nothing to fall back on
            }
        }
    } else {
        // The two halves belong together: the handler goes to the deadline wait to receive an
        // answer that comes too late, and the shared object is kept so the caller can tie that
        // answer to the queued command.
        std::pair<std::shared_ptr<LateWrite>, LateHandler<HResponse>> late = LateWrite::make(expect);
        try {
            attempt.answer = co_await awaitWithDeadline(
                request(std::move(method), std::move(path), std::move(body)),
                Timeouts::current().entityWrite, std::move(late.second));
            if (!attempt.answer) {
                attempt.late = late.first;  // still running: its answer may come yet
            }
        } catch (const std::exception&) {
            // No answer at all.
        }
    }
    // The status is judged outside the try blocks on purpose of control flow: raised inside, the
    // exception would be swallowed as "no answer" and a write the server refused would be
    // journaled. By default only 200 passes; 201 needs acceptsCreated, and 204 needs anySuccess.
    if (attempt.answer) {
        const int status = attempt.answer->statusCode;
        const bool success = anySuccess ? attempt.answer->isSuccess()
                                        : status == 200 || (acceptsCreated && status == 201);
        if (!success) {
            throw apiExceptionFromResponse(*attempt.answer);
        }
    }
    if (attempt.answer && DeliveryAnswer::isForeign(*attempt.answer, expect)) {
        // Not the server's answer (a proxy's page): the write waits in the journal.
        AppConsole::line(DeliveryAnswer::keptLine(*attempt.answer));
        if (onlineOnly) {
            throw DeliveryAnswer::unexpected(*attempt.answer);
        }
        // Clearing the answer makes this case look like a lost connection to the caller, which
        // then journals the write. No late part is set, since the request has already finished.
        attempt.answer.reset();
    }
    co_return attempt;
}

QCoro::Task<EntityServiceBase::WriteResult> EntityServiceBase::sendWrite(WritePlan plan,
                                                                         Json record) {
    const RecordBox box = recordBox();
    // The empty name is never used: for such members attemptWrite either returns an answer or
    // throws, so the journaling part below is not reached.
    const QString journalName = writesOnlineOnly() ? QString() : journalBoxName();
    const WriteAttempt attempt = co_await attemptWrite(plan.method, plan.path, record, plan.answer,
                                                       false, plan.acceptsCreated);
    if (attempt.answer) {
        co_return plan.onAnswer(record, *attempt.answer, box);
    }
    // No answer in time, or no answer at all: the journal delivers it later.
    if (plan.action == QLatin1String(LocalCommand::kCreate) && !RecordBox::idOf(record)) {
        record["id"] = generateUUID().toStdString();
    }
    // Journal first, box second: if the append throws, the box does not show a change that nothing
    // will deliver.
    QueuedCommandRef ref = journal(record, plan.action, journalName);
    box.put(record);
    if (attempt.late && !m_descriptor.reconcilesLateWrites) {
        attempt.late->armInFlightOnly(std::move(ref));
    } else if (attempt.late) {
        // Plan, record and box are captured by value because the late answer can arrive after this
        // coroutine has finished and its frame is gone.
        attempt.late->arm(std::move(ref), [plan, record, box](const HResponse& lateAnswer) {
            plan.onLateAnswer(record, lateAnswer, box);
        });
    }
    co_return WriteResult{record, false};
}

QCoro::Task<std::optional<Json>> EntityServiceBase::sendDelete(QString id, DeletePlan plan) {
    if (id.isEmpty()) {
        co_return std::nullopt;
    }
    const RecordBox box = recordBox();
    const QString journalName = writesOnlineOnly() ? QString() : journalBoxName();
    // With deletesOnAny2xx set, an answer such as 204 counts as success here, where a plain write
    // would raise it.
    const WriteAttempt attempt = co_await attemptWrite("DELETE", recordPath(id), std::nullopt,
                                                       plan.answer, m_descriptor.deletesOnAny2xx);
    if (attempt.answer) {
        co_return plan.onAnswer(id, *attempt.answer, box);
    }
    const std::optional<Json> stored = box.get(id);
    if (!stored) {
        co_return std::nullopt;  // nothing known to delete, nothing to journal
    }
    // The boxed record has to be read before it is removed: it supplies the id and data of the
    // journaled command and the result returned below.
    QueuedCommandRef ref = journal(*stored, QLatin1String(LocalCommand::kDelete), journalName);
    box.remove(id);
    if (attempt.late && !m_descriptor.reconcilesLateWrites) {
        attempt.late->armInFlightOnly(std::move(ref));
    } else if (attempt.late) {
        // The handler is empty because the record has already left the box, so a late answer has
        // nothing more to change there.
        attempt.late->arm(std::move(ref), {});
    }
    co_return plan.onQueued(id, *stored);
}

EntityServiceBase::WritePlan EntityServiceBase::writePlan(const QString& action) const {
    // Any action other than create takes the update plan.
    const WritePlanName name = action == QLatin1String(LocalCommand::kCreate)
                                   ? m_descriptor.createPlan
                                   : m_descriptor.updatePlan;
    return name == WritePlanName::KeepSent ? keepSentWrite(action) : standardWrite(action);
}

EntityServiceBase::DeletePlan EntityServiceBase::deletePlan() const {
    switch (m_descriptor.deletePlan) {
        case DeletePlanName::IdOnly:
            return idOnlyDelete();
        case DeletePlanName::KnownRecord:
            return knownRecordDelete();
        case DeletePlanName::Standard:
            break;
    }
    // Standard breaks out of the switch to end up here, as would a value that has no case of its
    // own.
    return standardDelete();
}

EntityServiceBase::WritePlan EntityServiceBase::standardWrite(const QString& action) const {
    const bool create = action == QLatin1String(LocalCommand::kCreate);
    WritePlan plan;
    plan.action = action;
    plan.method = create ? "POST" : "PUT";
    // Create and update share the collection path; an update's id travels in the record, not in
    // the path. Only fetches and deletes use recordPath.
    plan.path = m_descriptor.path;
    // The callbacks hold copies of the forms and not `this`, so a plan kept for a late answer does
    // not depend on the service still existing.
    const RecordForms forms = m_forms;
    const auto boxAnswer = [forms](const Json& sent, const HResponse& answer,
                                   const RecordBox& box) -> std::optional<Json> {
        // Parsing comes before any box change, so an unreadable body throws with the box still as
        // it was.
        Json record = forms.record(answer.json());
        const auto sentId = RecordBox::idOf(sent);
        const auto answeredId = RecordBox::idOf(record);
        // If "a1" was sent and the server answers with "b7", "a1" is removed and "b7" stored. This
        // matters most for late answers, because sendWrite has by then boxed the record under "a1"
        // and both would remain.
        if (sentId && answeredId && *sentId != *answeredId) {
            box.remove(*sentId);  // the server named the record otherwise
        }
        box.put(record);
        return record;
    };
    plan.onAnswer = [boxAnswer](const Json& sent, const HResponse& answer, const RecordBox& box) {
        try {
            if (auto record = boxAnswer(sent, answer, box)) {
                return WriteResult{std::move(*record), true};
            }
        } catch (const std::exception&) {
            // Delivered all the same: journaling it would send it twice. The box
            // keeps what was sent until the next read brings the server's copy.
            try {
                box.put(sent);
            } catch (const std::exception&) {
                // Refilled by the next read.
            }
        }
        // Here fromServer false means only that the record is not the server's copy. The write was
        // delivered and is not in the journal.
        return WriteResult{sent, false};
    };
    plan.onLateAnswer = [boxAnswer](const Json& sent, const HResponse& answer,
                                    const RecordBox& box) { boxAnswer(sent, answer, box); };
    return plan;
}

EntityServiceBase::DeletePlan EntityServiceBase::standardDelete() const {
    DeletePlan plan;
    const RecordForms forms = m_forms;
    plan.onAnswer = [forms](const QString& id, const HResponse& answer,
                            const RecordBox& box) -> std::optional<Json> {
        // The removal comes before the body is parsed, so a body that fails to parse cannot keep a
        // deleted record in the box.
        box.remove(id);
        try {
            return forms.record(answer.json());
        } catch (const std::exception&) {
            return std::nullopt;  // an empty or unreadable body: deleted all the same
        }
    };
    plan.onQueued = [](const QString&, const Json& boxed) { return boxed; };
    return plan;
}

EntityServiceBase::WritePlan EntityServiceBase::keepSentWrite(const QString& action) const {
    WritePlan plan;
    plan.action = action;
    plan.method = action == QLatin1String(LocalCommand::kCreate) ? "POST" : "PUT";
    plan.path = m_descriptor.path;
    plan.onAnswer = [](const Json& sent, const HResponse&, const RecordBox& box) {
        try {
            box.put(sent);
        } catch (const std::exception&) {
            // Delivered; the next read refills the box.
        }
        // fromServer is false even after a 200, because the answer's body is never looked at.
        return WriteResult{sent, false};
    };
    // The box already holds what was sent.
    plan.onLateAnswer = [](const Json&, const HResponse&, const RecordBox&) {};
    return plan;
}

EntityServiceBase::DeletePlan EntityServiceBase::knownRecordDelete() const {
    // Starts from the standard plan to keep its journaled result, the boxed record; only the
    // handling of an answer is replaced.
    DeletePlan plan = standardDelete();
    const RecordForms forms = m_forms;
    plan.onAnswer = [forms](const QString& id, const HResponse& answer,
                            const RecordBox& box) -> std::optional<Json> {
        std::optional<Json> boxed;
        try {
            // The copy must be taken before the removal below, as it is the result when the answer
            // holds no record. A failed read is swallowed so that it cannot stop the removal.
            boxed = box.get(id);
        } catch (const std::exception&) {
            // An unreadable copy: the id alone stands for it.
        }
        box.remove(id);
        try {
            const Json body = answer.json();
            // A body that parses but is not an object, such as `true` or a list, falls through to
            // the known copy. So this plan, unlike the standard one, returns a record after every
            // answered delete.
            if (body.is_object()) {
                return forms.record(body);
            }
        } catch (const std::exception&) {
            // An empty or unreadable body: the record as it was known here.
        }
        return boxed ? std::move(boxed) : std::optional<Json>(Json{{"id", id.toStdString()}});
    };
    return plan;
}

EntityServiceBase::DeletePlan EntityServiceBase::idOnlyDelete() const {
    DeletePlan plan;
    plan.onAnswer = [](const QString& id, const HResponse&,
                       const RecordBox& box) -> std::optional<Json> {
        box.remove(id);
        return Json{{"id", id.toStdString()}};
    };
    // Only an answered delete gives the bare id; a journaled one returns the full boxed record.
    plan.onQueued = [](const QString&, const Json& boxed) { return boxed; };
    return plan;
}
