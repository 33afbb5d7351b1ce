/*
 * Each question about audit rights becomes one role lookup for the audit module, with a missing
 * business id passed on as an empty string and the accepted roles given by the caller.
 */
#include "services/audits/audit_authz.h"

#include "config/app_modules.h"
#include "util/business_role_authz.h"

namespace {

bool auditRole(const std::optional<QString>& businessId, const QStringList& roles) {
    return BusinessRoleAuthz::hasRole(AppModules::kAuditManager, businessId.value_or(QString()),
                                      roles);
}

}  // namespace

bool AuditAuthz::canEdit(const std::optional<QString>& businessId) {
    return auditRole(businessId, {u"Admin"_qs, u"Editor"_qs});
}

bool AuditAuthz::canDelete(const std::optional<QString>& businessId) {
    return auditRole(businessId, {u"Admin"_qs});
}
