/*
 * Supplies the punch page with the selected business's punches and employees, and saves manual
 * punches. The punch list runs through the base class with the request built here, while
 * loadEmployees() fills a second list from its own service. Both requests share the same business
 * filter, and saveRecord() stamps the session's selection on a punch before the base class stores
 * it.
 */
#include "controllers/personnel/attendance_log_controller.h"

#include "controllers/personnel/personnel_filters.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

// Null when no session is registered, so callers have to test the pointer.
const SessionContext* punchSession() {
    return Registry::global().tryFind<SessionContext>();
}

}  // namespace

AttendanceLogController::AttendanceLogController()
    : AttendanceLogController(Registry::global().find<AttendanceLogService>(),
                              Registry::global().find<EmployeeService>()) {}

AttendanceLogController::AttendanceLogController(AttendanceLogService& punchService,
                                                 EmployeeService& employeeService)
    : RecordController(punchService, QStringLiteral("Devam logları yüklenirken bir sorun oluştu."))
    , m_employees(employeeService) {}

RequestGrid AttendanceLogController::listRequest() const {
    return {.filters = activeOfSelectedBusiness(),
            .page = 0,
            .pageSize = 100,
            .sortField = "attendanceDateTime",
            .sortOrder = -1};
}

void AttendanceLogController::dropOwnState() {
    employees.clear();
}

QCoro::Task<> AttendanceLogController::loadEmployees() {
    RequestGrid request{.filters = activeOfSelectedBusiness(),
                        .page = 0,
                        .pageSize = 500,
                        .sortField = "firstName",
                        .sortOrder = 1};
    // Taken before the wait and asked afterwards: if the scope changed in between, the rows belong
    // to the earlier selection and are dropped.
    const ScopeTicket ticket = scopeTicket();
    try {
        std::vector<Employee> rows = co_await m_employees.grid(std::move(request));
        if (ticket.stillCurrent()) {
            employees.replaceAll(std::move(rows));
        }
    } catch (...) {
        // The cards and the form do without names.
    }
}

QCoro::Task<std::optional<AttendanceLog>> AttendanceLogController::saveRecord(AttendanceLog punch) {
    const SessionContext* session = punchSession();
    // These three fields are overwritten even if the caller filled them. Without a session both
    // ids become empty.
    punch.source = QString::fromLatin1(AttendanceLog::kManual);
    punch.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    punch.businessId = session ? session->selectedBusinessId() : std::nullopt;
    std::optional<AttendanceLog> saved = co_await RecordController::saveRecord(std::move(punch));
    co_return saved;
}
