/*
 * Lists expense categories and saves new ones through the base controller, after stamping the
 * session's business and corporation on them.
 */
#include "controllers/finance/expense_category_controller.h"

#include "controllers/finance/business_revenue_tracking_controller.h"
#include "util/registry.h"
#include "util/session_context.h"

ExpenseCategoryController::ExpenseCategoryController()
    : ExpenseCategoryController(Registry::global().find<ExpenseCategoryService>()) {}

ExpenseCategoryController::ExpenseCategoryController(ExpenseCategoryService& service)
    : RecordController(service, u"Kategoriler yüklenirken bir sorun oluştu."_qs) {}

QCoro::Task<std::optional<ExpenseCategory>> ExpenseCategoryController::saveRecord(
    ExpenseCategory category) {
    const SessionContext& session = Registry::global().find<SessionContext>();
    const std::optional<QString> business = session.selectedBusinessId();
    // An empty id counts as no business. The test comes before the send, so the caller gets the
    // exception and no request goes out.
    if (!business || business->isEmpty()) {
        throw NoBusinessSelected();
    }
    // Ids the caller set on the category are overwritten, so it cannot be saved under a business
    // other than the selected one.
    category.businessId = business;
    category.corporationId = session.selectedCorporationId();
    std::optional<ExpenseCategory> saved =
        co_await RecordController::saveRecord(std::move(category));
    co_return saved;
}

RequestGrid ExpenseCategoryController::listRequest() const {
    return RequestGrid::activeByName(kPageSize);
}
