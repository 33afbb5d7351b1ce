/*
 * Answers whether the current user may edit or delete insurance records by putting a fixed role
 * list to the shared role check.
 */
#include "services/insurance/insurance_authz.h"

#include "config/app_modules.h"
#include "util/business_role_authz.h"

namespace {

// With no business selected, the check gets an empty id.
bool insuranceRole(const std::optional<QString>& businessId, const QStringList& roles) {
    return BusinessRoleAuthz::hasRole(AppModules::kInsuranceManager,
                                      businessId.value_or(QString()), roles);
}

}  // namespace

bool InsuranceAuthz::canEdit(const std::optional<QString>& businessId) {
    return insuranceRole(businessId, {u"Admin"_qs, u"Editor"_qs});
}

bool InsuranceAuthz::canDelete(const std::optional<QString>& businessId) {
    return insuranceRole(businessId, {u"Admin"_qs});
}
