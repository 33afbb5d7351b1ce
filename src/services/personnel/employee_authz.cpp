/*
 * Answers role questions by asking BusinessRoleAuthz about the employee module with a fixed list
 * of accepted roles. An absent business id is passed on as an empty string, so that case is
 * decided there.
 */
#include "services/personnel/employee_authz.h"

#include "config/app_modules.h"
#include "util/business_role_authz.h"

namespace {

bool employeeRole(const std::optional<QString>& businessId, const QStringList& roles) {
    return BusinessRoleAuthz::hasRole(AppModules::kEmployeeManager, businessId.value_or(QString()),
                                      roles);
}

}  // namespace

bool EmployeeAuthz::canManage(const std::optional<QString>& businessId) {
    return employeeRole(businessId, {u"Admin"_qs});
}

bool EmployeeAuthz::canEdit(const std::optional<QString>& businessId) {
    return employeeRole(businessId, {u"Admin"_qs, u"Editor"_qs});
}
