/*
 * Lists the selected business's employees and passes the page's actions on to the employee
 * service. The list request and saveRecord() both read the session at the moment they are called,
 * so a changed selection takes effect with the next call. Linking, unlinking, terminating and
 * reanalyzing do not touch `records` here.
 */
#include "controllers/personnel/employee_controller.h"

#include "util/registry.h"
#include "util/session_context.h"

namespace {

const SessionContext* employeeSession() {
    return Registry::global().tryFind<SessionContext>();
}

}  // namespace

EmployeeController::EmployeeController()
    : EmployeeController(Registry::global().find<EmployeeService>()) {}

EmployeeController::EmployeeController(EmployeeService& service)
    : RecordController(service, QStringLiteral("Personel listesi yüklenirken bir sorun oluştu."))
    , m_employees(service) {}

RequestGrid EmployeeController::listRequest() const {
    std::vector<FilterParam> filters{FilterParam::notPassive()};
    const SessionContext* session = employeeSession();
    // The business filter is added when one is selected: with business "b1" the request holds two
    // filters, not passive and businessId equal to "b1"; with no session or no selection it holds
    // the first alone.
    if (const auto businessId = session ? session->selectedBusinessId() : std::nullopt) {
        filters.push_back({"businessId", "equal", {Json(businessId->toStdString())}});
    }
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = 100,
            .sortField = "firstName",
            .sortOrder = 1};
}

QCoro::Task<std::optional<Employee>> EmployeeController::saveRecord(Employee employee) {
    const SessionContext* session = employeeSession();
    // Assigned unconditionally, so ids left over from another selection cannot survive an edit.
    employee.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    employee.businessId = session ? session->selectedBusinessId() : std::nullopt;
    std::optional<Employee> saved = co_await RecordController::saveRecord(std::move(employee));
    co_return saved;
}

QCoro::Task<Json> EmployeeController::linkKeycloakUser(QString id, QString username) {
    Json linked = co_await m_employees.linkKeycloakUser(std::move(id), std::move(username));
    co_return linked;
}

QCoro::Task<> EmployeeController::unlinkKeycloakUser(QString id) {
    co_await m_employees.unlinkKeycloakUser(std::move(id));
}

QCoro::Task<bool> EmployeeController::terminateEmployee(QString id, DateTime date) {
    isLoading.set(true);
    bool terminated = false;
    try {
        terminated = co_await m_employees.terminate(std::move(id), date);
    } catch (...) {
        isLoading.set(false);
        throw;
    }
    isLoading.set(false);
    co_return terminated;
}

QCoro::Task<> EmployeeController::reanalyze(QString id) {
    co_await m_employees.reanalyze(std::move(id));
}
