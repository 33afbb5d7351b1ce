/*
 * Answers what the user may do with stock by asking BusinessRoleAuthz about one module's roles;
 * nothing is cached here.
 */
#include "services/inventory/stock_authz.h"

#include "config/app_modules.h"
#include "util/business_role_authz.h"

namespace {

// An absent business id is passed on as an empty one, leaving that case to BusinessRoleAuthz.
bool stockRole(const std::optional<QString>& businessId, const QStringList& roles) {
    return BusinessRoleAuthz::hasRole(AppModules::kStockManager, businessId.value_or(QString()),
                                      roles);
}

}  // namespace

bool StockAuthz::canCreateItem(const std::optional<QString>& businessId) {
    return stockRole(businessId, {u"Admin"_qs});
}

bool StockAuthz::canOperate(const std::optional<QString>& businessId) {
    return stockRole(businessId, {u"Admin"_qs, u"Operator"_qs});
}
