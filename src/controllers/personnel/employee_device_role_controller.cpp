/*
 * Loads, assigns and revokes an employee's device roles and keeps the shown list in step with the
 * server's answers. Two counters coordinate overlapping operations: a generation that lets the
 * latest load alone fill `roles`, and a count of running operations behind the loading flag.
 * assign() and revoke() adjust the list locally, but an unreadable answer to assign() leads to a
 * new load.
 */
#include "controllers/personnel/employee_device_role_controller.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/snack_bars.h"

// Counts an operation in on construction and out on destruction, so a coroutine's returns and
// exceptions all lower the count. If a load and an assignment overlap, the count goes 1, 2, 1, 0
// and the flag changes just at the first and last step. The controller must outlive the operation,
// as it is held by reference.
class EmployeeDeviceRoleController::Running {
public:
    explicit Running(EmployeeDeviceRoleController& controller) : m_controller(controller) {
        if (m_controller.m_running++ == 0) {
            m_controller.isLoading.set(true);
        }
    }
    ~Running() {
        if (--m_controller.m_running == 0) {
            m_controller.isLoading.set(false);
        }
    }
    // A copy would count out twice for one counting in.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    EmployeeDeviceRoleController& m_controller;
};

EmployeeDeviceRoleController::EmployeeDeviceRoleController()
    : EmployeeDeviceRoleController(Registry::global().find<EmployeeDeviceRoleService>()) {}

EmployeeDeviceRoleController::EmployeeDeviceRoleController(EmployeeDeviceRoleService& service)
    : ScopedState(StateScope::Business), m_service(service) {}

// m_running is left alone: operations still under way will count themselves out, and a reset would
// push the count below zero.
void EmployeeDeviceRoleController::dropScopedState() {
    ++m_loadGeneration;
    roles.clear();
}

QCoro::Task<> EmployeeDeviceRoleController::loadByEmployee(QWidget* context, QString employeeId) {
    QPointer<QWidget> shown(context);
    // Raised before the request, which outdates any earlier load at once. An outdated load then
    // neither fills the list nor shows its error.
    const uint64_t generation = ++m_loadGeneration;
    Running running(*this);
    try {
        QCoro::Task<std::vector<EmployeeDeviceRole>> reading =
            m_service.byEmployee(std::move(employeeId));
        std::vector<EmployeeDeviceRole> loaded = co_await std::move(reading);
        if (generation == m_loadGeneration) {
            roles.replaceAll(std::move(loaded));
        }
    } catch (...) {
        if (shown && generation == m_loadGeneration) {
            showApiError(shown, std::current_exception(),
                         QStringLiteral("Personel rolleri yüklenemedi."));
        }
    }
}

QCoro::Task<bool> EmployeeDeviceRoleController::assign(QWidget* context, EmployeeDeviceRole role) {
    QPointer<QWidget> shown(context);
    Running running(*this);
    const auto* session = Registry::global().tryFind<SessionContext>();
    role.passive = false;
    role.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    role.businessId = session ? session->selectedBusinessId() : std::nullopt;
    // Copied now because `role` is moved into the service call, and the fallback below still needs
    // the employee.
    const QString employeeId = role.employeeId.value_or(QString());
    std::optional<EmployeeDeviceRole> saved;
    try {
        QCoro::Task<std::optional<EmployeeDeviceRole>> saving = m_service.assign(std::move(role));
        saved = co_await std::move(saving);
    } catch (...) {
        if (shown) {
            showApiError(shown, std::current_exception(),
                         QStringLiteral("Rol ataması başarısız."));
        }
        co_return false;
    }
    if (!saved) {
        // Saved by the server, but its answer says nothing readable: its list
        // tells what it holds now.
        QCoro::Task<> reading = loadByEmployee(shown, employeeId);
        co_await std::move(reading);
        co_return false;
    }
    std::vector<EmployeeDeviceRole> listed = roles.items();
    // Replaces the row with the same id, or appends the role if there is none. Rows without an id
    // never match, so an answer without an id is appended instead of overwriting such a row.
    const auto same = std::find_if(listed.begin(), listed.end(),
                                   [&saved](const EmployeeDeviceRole& r) {
                                       return r.id && r.id == saved->id;
                                   });
    if (same != listed.end()) {
        *same = *saved;
    } else {
        listed.push_back(*saved);
    }
    roles.replaceAll(std::move(listed));
    co_return true;
}

QCoro::Task<bool> EmployeeDeviceRoleController::revoke(QWidget* context, QString id) {
    QPointer<QWidget> shown(context);
    Running running(*this);
    std::optional<EmployeeDeviceRole> removed;
    try {
        QCoro::Task<std::optional<EmployeeDeviceRole>> removing = m_service.revoke(id);
        removed = co_await std::move(removing);
    } catch (...) {
        if (shown) {
            showApiError(shown, std::current_exception(), QStringLiteral("Rol kaldırılamadı."));
        }
        co_return false;
    }
    if (!removed) {
        co_return false;
    }
    // Prefers the id in the server's answer and falls back to the requested one. The value is
    // therefore set in either case, and rows without an id are not removed by accident.
    const std::optional<QString> removedId = removed->id ? removed->id : std::optional(id);
    roles.removeIf([&removedId](const EmployeeDeviceRole& r) { return r.id == removedId; });
    co_return true;
}
