#include "services/core/entity_service_base.h"

#include "services/core/command_journal.h"
#include "services/core/late_write.h"
#include "util/boxes/quorv_registry.h"
#include "util/deadline.h"
#include "util/grid/grid_evaluator.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/timeouts.h"
#include "util/uuid.h"

namespace {

QuorvRegistry& entityBoxes() {
    return Registry::global().find<QuorvRegistry>();
}

}  // namespace

EntityServiceBase::EntityServiceBase(EntityDescriptor descriptor, RecordForms forms)
    : m_descriptor(std::move(descriptor)), m_forms(forms) {}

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

QString EntityServiceBase::recordPath(const QString& id) const {
    return ApiPath(m_descriptor.path).segment(id).toString();
}

void EntityServiceBase::gridRequestFailed(const QString&) {}

void EntityServiceBase::gridAnswerRefused(const HResponse&) {}

QCoro::Task<HResponse> EntityServiceBase::request(QByteArray method, QString path,
                                                  std::optional<Json> body) {
    HClient client(Registry::global().find<SessionContext>());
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
    HResponse answer = co_await client.get(std::move(path));
    co_return answer;
}

std::vector<Json> EntityServiceBase::decodeRecords(const HResponse& answer) const {
    const Json list = decodeListJson(answer.body);
    std::vector<Json> records;
    records.reserve(list.size());
    for (const Json& element : list) {
        records.push_back(m_forms.record(element));
    }
    return records;
}

QCoro::Task<GridAnswer<Json>> EntityServiceBase::gridRecords(RequestGrid grid) {
    const RecordBox box = recordBox();
    std::optional<QString> failure;
    try {
        HClient client(Registry::global().find<SessionContext>());
        const HResponse answer = co_await client.requestGrid(m_descriptor.path + u"/grid", grid);
        if (answer.statusCode == 200) {
            std::vector<Json> records = decodeRecords(answer);
            box.putAll(records);
            co_return GridAnswer<Json>{std::move(records), true};
        }
        gridAnswerRefused(answer);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        gridRequestFailed(*failure);
    }
    std::vector<Json> local = GridEvaluator::applyOfflineFilters(box.all(), grid, m_descriptor.offlineGrid);
    co_return GridAnswer<Json>{std::move(local), false};
}

QCoro::Task<std::vector<Json>> EntityServiceBase::gridRecordsOrThrow(RequestGrid grid) {
    const RecordBox box = recordBox();
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer = co_await client.requestGrid(m_descriptor.path + u"/grid", grid);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    std::vector<Json> records = decodeRecords(answer);
    box.putAll(records);
    co_return records;
}

QCoro::Task<std::optional<Json>> EntityServiceBase::fetchRecord(QString id) {
    if (id.isEmpty()) {
        co_return std::nullopt;
    }
    const RecordBox box = recordBox();
    try {
        const HResponse answer = co_await request("GET", recordPath(id));
        if (answer.statusCode == 200) {
            Json record = m_forms.record(answer.json());
            box.put(record);
            co_return record;
        }
        if (answer.statusCode == 404) {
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
    LocalCommand::Fields fields;
    fields.id = RecordBox::idOf(record).value_or(generateUUID());
    fields.entityType = m_descriptor.entityType;
    fields.action = action;
    fields.data = record;
    fields.timestamp = DateTime::now();
    fields.businessId = boxes.currentBusinessId();
    fields.corporationId = boxes.currentCorporationId();
    return CommandJournal(boxes).append(journalBoxName, std::move(fields));
}

QCoro::Task<EntityServiceBase::WriteAttempt> EntityServiceBase::attemptWrite(
    QByteArray method, QString path, std::optional<Json> body) {
    std::pair<std::shared_ptr<LateWrite>, LateHandler<HResponse>> late = LateWrite::make();
    WriteAttempt attempt;
    try {
        attempt.answer =
            co_await awaitWithDeadline(request(std::move(method), std::move(path), std::move(body)),
                                       Timeouts::current().entityWrite, std::move(late.second));
        if (!attempt.answer) {
            attempt.late = late.first;  // still running: its answer may come yet
        }
    } catch (const std::exception&) {
        // No answer at all.
    }
    if (attempt.answer && attempt.answer->statusCode != 200) {
        throw apiExceptionFromResponse(*attempt.answer);
    }
    co_return attempt;
}

QCoro::Task<EntityServiceBase::WriteResult> EntityServiceBase::sendWrite(WritePlan plan,
                                                                         Json record) {
    const RecordBox box = recordBox();
    const QString journalName = journalBoxName();
    const WriteAttempt attempt = co_await attemptWrite(plan.method, plan.path, record);
    if (attempt.answer) {
        co_return plan.onAnswer(record, *attempt.answer, box);
    }
    // No answer in time, or no answer at all: the journal delivers it later.
    if (plan.action == QLatin1String(LocalCommand::kCreate) && !RecordBox::idOf(record)) {
        record["id"] = generateUUID().toStdString();
    }
    QueuedCommandRef ref = journal(record, plan.action, journalName);
    box.put(record);
    if (attempt.late) {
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
    const QString journalName = journalBoxName();
    const WriteAttempt attempt = co_await attemptWrite("DELETE", recordPath(id), std::nullopt);
    if (attempt.answer) {
        co_return plan.onAnswer(id, *attempt.answer, box);
    }
    const std::optional<Json> stored = box.get(id);
    if (!stored) {
        co_return std::nullopt;  // nothing known to delete, nothing to journal
    }
    QueuedCommandRef ref = journal(*stored, QLatin1String(LocalCommand::kDelete), journalName);
    box.remove(id);
    if (attempt.late) {
        attempt.late->arm(std::move(ref), {});
    }
    co_return plan.onQueued(id, *stored);
}

EntityServiceBase::WritePlan EntityServiceBase::standardWrite(const QString& action) const {
    const bool create = action == QLatin1String(LocalCommand::kCreate);
    WritePlan plan;
    plan.action = action;
    plan.method = create ? "POST" : "PUT";
    plan.path = m_descriptor.path;
    const RecordForms forms = m_forms;
    const auto boxAnswer = [forms](const Json& sent, const HResponse& answer,
                                   const RecordBox& box) -> std::optional<Json> {
        Json record = forms.record(answer.json());
        const auto sentId = RecordBox::idOf(sent);
        const auto answeredId = RecordBox::idOf(record);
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
