/*
 * Puts the role checks of the sales pages through one helper, so they differ only in the roles
 * they accept.
 */
#include "services/sales/sales_authz.h"

#include "config/app_modules.h"
#include "util/business_role_authz.h"

namespace {

// With no business selected the question is still asked, with an empty id.
bool salesRole(const std::optional<QString>& businessId, const QStringList& roles) {
    return BusinessRoleAuthz::hasRole(AppModules::kSalesManager, businessId.value_or(QString()),
                                      roles);
}

}  // namespace

bool SalesAuthz::canEdit(const std::optional<QString>& businessId) {
    return salesRole(businessId, {u"Admin"_qs, u"Editor"_qs});
}

bool SalesAuthz::canDelete(const std::optional<QString>& businessId) {
    return salesRole(businessId, {u"Admin"_qs});
}
