/*
 * Asks the shared role check for the one accepted role in the target module, for the given
 * business.
 */
#include "services/finance/target_authz.h"

#include "config/app_modules.h"
#include "util/business_role_authz.h"

bool TargetAuthz::canEdit(const std::optional<QString>& businessId) {
    return BusinessRoleAuthz::hasRole(AppModules::kTargetManager, businessId.value_or(QString()),
                                      {u"Editor"_qs});
}
