#pragma once

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <vector>

#include "models/personnel/attendance_report.h"
#include "services/core/entity_descriptor.h"
#include "services/core/entity_service_base.h"
#include "util/date_time.h"
#include "util/grid/request_grid.h"

// The attendance report of the selected business as the server computes it.
// Only the grid over the stored day summaries belongs to the entity-service
// family (it feeds the pivot tables); the other calls are read-only reports,
// nothing is journaled. The summaries live in the encrypted
// "daily_attendance_summaries" box, the last daily report of each range in the
// plain "work_report_cache" box.
class EmployeeReportService : public EntityServiceBase {
public:
    static constexpr const char* kCacheBoxName = "work_report_cache";

    // The warnings of a range; `failed` when they could not be had (no
    // answer, another status or a body that does not read), `statusCode` then
    // the answer's status or 0 without one. The list is empty on a failure.
    struct LegalWarnings {
        std::vector<LegalComplianceWarning> warnings;
        bool failed = false;
        int statusCode = 0;
    };

    EmployeeReportService();

    // The server's summaries, boxed under their server ids (a summary the
    // server sent without an id is answered but never boxed). A summary that
    // does not read fails the call (JsonError) and nothing is boxed. Another
    // status raises ApiException; only a request without an answer falls back
    // to the box, and an empty box raises that failure again. The answer says
    // which of the two it is, so that a read of several pages can tell a mix.
    QCoro::Task<GridAnswer<DailyAttendanceSummary>> summaryGrid(RequestGrid grid);
    // The daily work table of the days from `start` to `end`; the answer is
    // kept per range, and only a request without an answer reads the kept
    // answer of exactly that range (none raises the failure again).
    QCoro::Task<std::vector<EmployeeDailyWorkReport>> getDailyWorkReport(DateTime start,
                                                                         DateTime end);
    // Never raises.
    QCoro::Task<LegalWarnings> getLegalCompliance(DateTime start, DateTime end);
    // The weeks the server computes around `date`; raises every failure.
    QCoro::Task<std::vector<WeeklyWorkload>> getWeeklyWorkload(DateTime date);
    // Has the server recompute the summaries of the range; the number of
    // employee-days it produced (0 for a body that is no whole number). Throws
    // std::runtime_error "İşletme seçili değil." before any request without a
    // selected corporation and business.
    QCoro::Task<int64_t> rebuildSummaries(DateTime start, DateTime end);

    // The kept report's key: "yyyy-MM-dd_yyyy-MM-dd".
    static QString cacheKey(const DateTime& start, const DateTime& end);
    QString cacheBoxName() const;
};
