/*
 * Fetches attendance reports over HTTP and treats a missing answer differently per report. The
 * grid and the daily work table fall back to local copies, legal compliance turns failures into a
 * result value, and the weekly and rebuild calls let them through. Where there is a fallback, only
 * the request sits in the try block and its exception is kept; the answer is judged outside it, so
 * a refused status or an unreadable body is raised and not hidden behind old data.
 */
#include "services/personnel/employee_report_service.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "quorv/box.h"
#include "services/core/entity_service.h"
#include "util/boxes/quorv_json.h"
#include "util/boxes/quorv_registry.h"
#include "util/console.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/json_error.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/timeouts.h"

namespace {

// The reference is to a polymorphic class, so typeid names the type actually thrown and not
// std::exception. If demangling fails, the raw name is used.
QString failureTypeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && readable ? readable : mangled);
    // __cxa_demangle allocates its text with malloc, so it is released with free, and only after
    // the QString has copied it; free accepts null.
    std::free(readable);
    return name;
}

// Both ends go out as days without a time: 5 to 9 March 2024 gives startDate=2024-03-05 and
// endDate=2024-03-09.
QString rangeQuery(const QString& fixedPath, const DateTime& start, const DateTime& end) {
    return ApiPath(fixedPath)
        .query(QStringLiteral("startDate"), start.dayText())
        .query(QStringLiteral("endDate"), end.dayText())
        .toString();
}

template <typename T>
std::vector<T> readRows(const Json& rows) {
    // Callers get the complete list or an exception: a row whose fromJson throws ends the whole
    // read, and no partial list is returned.
    if (!rows.is_array()) {
        throw JsonError("the answer is not a list");
    }
    std::vector<T> records;
    records.reserve(rows.size());
    for (const Json& row : rows) {
        records.push_back(T::fromJson(row));
    }
    return records;
}

// The path is taken by value so that it lives in the coroutine's own frame while the request is
// awaited.
QCoro::Task<HResponse> getReport(QString path) {
    HClient client(Registry::global().find<SessionContext>());
    std::optional<HTimeLimit> usualLimit;
    HResponse answer = co_await client.get(path, usualLimit);
    co_return answer;
}

}  // namespace

EmployeeReportService::EmployeeReportService()
    : EntityServiceBase({.path = QStringLiteral("/daily-attendance-summary"),
                         .boxName = QStringLiteral("daily_attendance_summaries"),
                         .scope = BoxScope::Business,
                         .entityType = QStringLiteral("DailyAttendanceSummary")},
                        EntityService<DailyAttendanceSummary>::standardForms()) {}

QString EmployeeReportService::cacheKey(const DateTime& start, const DateTime& end) {
    return start.dayText() + u'_' + end.dayText();
}

// The keys hold only the two days, so the business has to be in the box name; otherwise two
// businesses asking for the same range would share one entry.
QString EmployeeReportService::cacheBoxName() const {
    return Registry::global().find<QuorvRegistry>().businessScopedName(
        QString::fromLatin1(kCacheBoxName));
}

QCoro::Task<GridAnswer<DailyAttendanceSummary>> EmployeeReportService::summaryGrid(
    RequestGrid grid) {
    const RecordBox box = recordBox();
    box.open();  // a box that is not open fails before any request
    std::optional<HResponse> answer;
    std::exception_ptr failure;
    try {
        HClient client(Registry::global().find<SessionContext>());
        QString gridPath = descriptor().path + u"/grid";
        // The request works on a copy, which leaves the grid intact for the local fallback further
        // down.
        RequestGrid sent = grid;
        answer = co_await client.requestGrid(gridPath, sent);
    } catch (const std::exception& error) {
        AppConsole::line(QStringLiteral("summaryGrid FAILED: ") + failureTypeName(error) +
                         QStringLiteral(": ") + QString::fromUtf8(error.what()));
        // Kept rather than raised at once, because it matters only if the box turns out to be
        // empty.
        failure = std::current_exception();
    }
    if (answer) {
        if (answer->statusCode != 200) {
            throw apiExceptionFromResponse(*answer);
        }
        auto rows = std::make_shared<std::vector<DailyAttendanceSummary>>();
        // The reader gives a summary without an id a new one on every read:
        // boxing it would add a copy per load, so it is answered but not boxed.
        ListAnswer::RowReader reader = [rows](const Json& row) {
            DailyAttendanceSummary summary = DailyAttendanceSummary::fromJson(row);
            Json checked = summary.toJson();
            // The row is examined and not the summary, which by now carries an id either way. An
            // id that is not text counts as missing, and the generated one is taken out of the
            // record again.
            const auto id = row.find("id");
            if (id == row.end() || !id->is_string()) {
                checked.erase("id");
            }
            rows->push_back(std::move(summary));
            return checked;
        };
        // The summaries feed totals: a row that does not read fails the call
        // rather than leave a figure short without a word.
        HResponse taken = std::move(*answer);
        QCoro::Task<> taking = takeWholeListAnswer(std::move(taken), reader, box);
        co_await std::move(taking);
        // The second member marks these rows as the server's; the fallback below leaves it at its
        // default.
        GridAnswer<DailyAttendanceSummary> answered{std::move(*rows), true};
        co_return answered;
    }
    // An answer is absent only when the try block threw, so failure is set whenever this point is
    // reached and can be raised again.
    if (box.isEmpty()) {
        std::rethrow_exception(failure);
    }
    GridAnswer<DailyAttendanceSummary> local;
    for (const Json& record : localRecords(box, std::move(grid))) {
        local.records.push_back(DailyAttendanceSummary::fromJson(record));
    }
    co_return local;
}

QCoro::Task<std::vector<EmployeeDailyWorkReport>> EmployeeReportService::getDailyWorkReport(
    DateTime start, DateTime end) {
    const QString key = cacheKey(start, end);
    // The box is fetched before the request, so an answer that arrives after the user has switched
    // business is still kept under the business it was asked for.
    const std::shared_ptr<quorv::Box> cache =
        Registry::global().find<QuorvRegistry>().store().box(cacheBoxName().toStdString());
    std::optional<HResponse> answer;
    std::exception_ptr failure;
    try {
        QString path = rangeQuery(QStringLiteral("/attendance-report/daily-work"), start, end);
        answer = co_await getReport(std::move(path));
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (answer) {
        if (answer->statusCode != 200) {
            throw apiExceptionFromResponse(*answer);
        }
        const Json rows = answer->json();
        // Read before it is stored: an answer that does not read throws here and leaves the
        // earlier kept report of this range as it was.
        std::vector<EmployeeDailyWorkReport> reports = readRows<EmployeeDailyWorkReport>(rows);
        cache->put(key.toStdString(), QuorvJson::toValue(rows));
        co_return reports;
    }
    // The kept rows are the server's raw list, so they go through the same readRows as a fresh
    // answer.
    const quorv::Value kept = cache->get(key.toStdString());
    if (kept.isNull()) {
        std::rethrow_exception(failure);
    }
    co_return readRows<EmployeeDailyWorkReport>(QuorvJson::toJson(kept));
}

QCoro::Task<EmployeeReportService::LegalWarnings> EmployeeReportService::getLegalCompliance(
    DateTime start, DateTime end) {
    LegalWarnings result;
    try {
        QString path =
            rangeQuery(QStringLiteral("/attendance-report/legal-compliance"), start, end);
        const HResponse answer = co_await getReport(std::move(path));
        // Noted before the body is read, so a 200 whose body does not read is reported as failed
        // with status 200, while a request without an answer keeps the 0.
        result.statusCode = answer.statusCode;
        if (answer.statusCode == 200) {
            result.warnings = readRows<LegalComplianceWarning>(answer.json());
            co_return result;
        }
    } catch (const std::exception&) {
        // Reported below as a failure, with the status of the answer if any.
    }
    result.warnings.clear();
    result.failed = true;
    co_return result;
}

QCoro::Task<std::vector<WeeklyWorkload>> EmployeeReportService::getWeeklyWorkload(DateTime date) {
    QString path = ApiPath(QStringLiteral("/attendance-report/weekly-workload"))
                       .query(QStringLiteral("date"), date.dayText())
                       .toString();
    const HResponse answer = co_await getReport(std::move(path));
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    co_return readRows<WeeklyWorkload>(answer.json());
}

QCoro::Task<int64_t> EmployeeReportService::rebuildSummaries(DateTime start, DateTime end) {
    const SessionContext& session = Registry::global().find<SessionContext>();
    const std::optional<QString> corporationId = session.selectedCorporationId();
    const std::optional<QString> businessId = session.selectedBusinessId();
    // Both ids become path segments, so an empty one is refused like an absent one.
    if (!corporationId || corporationId->isEmpty() || !businessId || businessId->isEmpty()) {
        throw std::runtime_error("İşletme seçili değil.");
    }
    // For corporation "c1" and business "b1" the path starts with
    // "/attendance-report/c1/b1/rebuild", followed by the two days as its query.
    QString path = ApiPath(QStringLiteral("/attendance-report"))
                       .segment(*corporationId)
                       .segment(*businessId)
                       .segment(QStringLiteral("rebuild"))
                       .query(QStringLiteral("startDate"), start.dayText())
                       .query(QStringLiteral("endDate"), end.dayText())
                       .toString();
    HClient client(Registry::global().find<SessionContext>());
    std::optional<Json> noBody;
    // The rebuild waits under a limit of its own, where the reports above pass none and get the
    // usual one.
    std::optional<HTimeLimit> limit = HTimeLimit(Timeouts::current().summaryRebuild);
    const HResponse answer = co_await client.post(std::move(path), noBody, limit);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    bool ok = false;
    // The body is plain text and not JSON: " 42 " gives 42, while an empty body or "4.5" clears ok
    // and gives 0.
    const qlonglong produced = answer.text().trimmed().toLongLong(&ok);
    co_return ok ? produced : 0;
}
