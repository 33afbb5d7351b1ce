/*
 * Stores shifts through EntityService and adds calls that work on whole weeks at the server. A
 * draft takes three steps: startAiDraft returns a job id, aiDraftResult reads that job's answer,
 * and applyAiDraft posts the rows to keep. These calls and copyWeek turn an unexpected status into
 * ApiException and an answer that is no object into JsonError. The single delete keeps the
 * standard plan but reads the answer in its own way.
 */
#include "services/personnel/work_schedule_service.h"

#include "util/console.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

const QString kSchedules = QStringLiteral("/employee-work-schedule");
const QString kGridLine = QStringLiteral("[WorkScheduleService.grid] ");

// Posts with the session's client and sets no time limit of its own. The status is not examined,
// so each caller must check it before reading the body.
QCoro::Task<HResponse> postScheduleJson(QString path, Json body) {
    HClient client(Registry::global().find<SessionContext>());
    const std::optional<Json> sent = std::move(body);
    const std::optional<HTimeLimit> limit;
    QCoro::Task<HResponse> call = client.post(std::move(path), sent, limit);
    HResponse answer = co_await std::move(call);
    co_return answer;
}

// Gives yyyy-MM-dd. An invalid date becomes empty text and would be sent like that, so callers
// must pass valid days.
std::string scheduleDayText(const QDate& day) {
    return day.toString(Qt::ISODate).toStdString();
}

// Stops arrays, null and plain values here, so the field readers that follow can count on an
// object.
Json scheduleAnswerObject(const HResponse& answer) {
    Json object = answer.json();
    if (!object.is_object()) {
        throw JsonError("the answer is no object");
    }
    return object;
}

}  // namespace

WorkScheduleService::WorkScheduleService()
    : EntityService({.path = kSchedules,
                     .boxName = QStringLiteral("work_schedules"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("EmployeeWorkSchedule")}) {}

// Only writes the console line; the fallback to the local cache that it mentions does not happen
// in this method.
void WorkScheduleService::gridRequestFailed(const QString& error) {
    AppConsole::line(kGridLine + u"istek başarısız, yerel önbelleğe düşülüyor: " + error);
}

void WorkScheduleService::gridAnswerRefused(const HResponse& answer) {
    AppConsole::line(kGridLine + u"sunucu " + QString::number(answer.statusCode) +
                     u" döndü, yerel önbelleğe düşülüyor: " + QString::fromUtf8(answer.body));
}

// Takes the standard plan and replaces only its answer step. The lambda holds its own copy of the
// forms, so it does not depend on this object.
QCoro::Task<std::optional<EmployeeWorkSchedule>> WorkScheduleService::deleteById(QString id) {
    DeletePlan plan = standardDelete();
    plan.onAnswer = [forms = this->forms()](const QString& deleted, const HResponse& answer,
                                            const RecordBox& box) -> std::optional<Json> {
        // Removed before the body is looked at, so an unreadable answer cannot leave the deleted
        // record in the box.
        box.remove(deleted);
        try {
            const Json body = answer.json();
            if (body.is_object()) {
                return forms.record(body);
            }
        } catch (const std::exception&) {
        }
        return std::nullopt;  // an empty body or no record: deleted all the same
    };
    const std::optional<Json> answered = co_await sendDelete(std::move(id), std::move(plan));
    std::optional<EmployeeWorkSchedule> typed = decodeOptional(answered);
    co_return typed;
}

QCoro::Task<std::optional<int64_t>> WorkScheduleService::copyWeek(QDate sourceWeekStart,
                                                                   QDate targetWeekStart) {
    const Json body{{"sourceWeekStart", scheduleDayText(sourceWeekStart)},
                    {"targetWeekStart", scheduleDayText(targetWeekStart)}};
    const QString path = kSchedules + u"/copy-week";
    const HResponse answer = co_await postScheduleJson(path, body);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    // An answer with a copiedCount of 12 gives 12; without a count the result is none, which the
    // caller can tell from 0 copied.
    co_return JsonIntegerFields::integer(scheduleAnswerObject(answer), "copiedCount");
}

QCoro::Task<QString> WorkScheduleService::startAiDraft(QDate weekStart) {
    const Json body{{"weekStart", scheduleDayText(weekStart)}};
    const QString path = kSchedules + u"/ai-draft-week";
    const HResponse answer = co_await postScheduleJson(path, body);
    // 202 is fine because only the job id is needed now; the draft itself is read later by
    // aiDraftResult.
    if (answer.statusCode != 200 && answer.statusCode != 202) {
        throw apiExceptionFromResponse(answer);
    }
    const std::optional<QString> jobId = JsonFields::text(scheduleAnswerObject(answer), "jobId");
    // Without an id the draft could never be asked for, so this is an error and not an empty
    // result.
    if (!jobId) {
        throw JsonError("a draft answer needs a job id");
    }
    co_return *jobId;
}

QCoro::Task<Json> WorkScheduleService::aiDraftResult(QString jobId) {
    HClient client(Registry::global().find<SessionContext>());
    const QString path = ApiPath(kSchedules).segment(QStringLiteral("ai-draft-week")).segment(jobId)
                             .toString();
    const std::optional<HTimeLimit> limit;
    QCoro::Task<HResponse> call = client.get(path, limit);
    const HResponse answer = co_await std::move(call);
    // Only 200 passes here: a 202, which startAiDraft accepts, raises ApiException.
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    co_return scheduleAnswerObject(answer);
}

QCoro::Task<int64_t> WorkScheduleService::applyAiDraft(std::vector<Json> items) {
    Json body = Json::object();
    // Set up before the loop so that an empty selection is sent as an empty array and the key is
    // never missing.
    body["items"] = Json::array();
    for (Json& item : items) {
        body["items"].push_back(std::move(item));
    }
    const QString path = kSchedules + u"/ai-draft-week/apply";
    const HResponse answer = co_await postScheduleJson(path, body);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    // Here a missing count becomes 0, unlike in copyWeek, so 0 does not prove that nothing was
    // made.
    co_return JsonIntegerFields::integer(scheduleAnswerObject(answer), "copiedCount").value_or(0);
}
