/*
 * Answers the finance role questions by handing one shared check the finance module, the business
 * and the roles that are enough. The age of a record matters only for ledger edits:
 * canEditRevenueTracking doesn't look at a date itself but takes the flag that isPast can work
 * out.
 */
#include "services/finance/finance_authz.h"

#include "config/app_modules.h"
#include "util/business_role_authz.h"

namespace {

bool financeRole(const std::optional<QString>& businessId, const QStringList& roles) {
    return BusinessRoleAuthz::hasRole(AppModules::kFinanceManager, businessId.value_or(QString()),
                                      roles);
}

}  // namespace

bool FinanceAuthz::canManage(const std::optional<QString>& businessId) {
    return financeRole(businessId, {u"Admin"_qs});
}

bool FinanceAuthz::canEdit(const std::optional<QString>& businessId) {
    return financeRole(businessId, {u"Admin"_qs, u"Editor"_qs});
}

bool FinanceAuthz::canEditExpenseCategory(const std::optional<QString>& businessId) {
    return financeRole(businessId,
                       {u"Admin"_qs, u"Editor"_qs, u"Viewer"_qs, u"ArchiveEditor"_qs});
}

bool FinanceAuthz::canEditRevenueTracking(const std::optional<QString>& businessId, bool isPast) {
    if (financeRole(businessId, {u"Admin"_qs, u"ArchiveEditor"_qs})) {
        return true;
    }
    return financeRole(businessId, {u"Editor"_qs}) && !isPast;
}

bool FinanceAuthz::isPast(const std::optional<DateTime>& date) {
    if (!date) {
        return false;
    }
    const DateTime now = DateTime::now().toLocal();
    // On 7 March 2024 a record of 6 March 23:59 local time is past, while one of 7 March 00:00 is
    // not.
    return *date < DateTime::local(now.year(), now.month(), now.day());
}
