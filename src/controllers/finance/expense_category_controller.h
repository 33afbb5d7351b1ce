#pragma once

#include "controllers/core/record_controller.h"
#include "models/finance/expense_category.h"
#include "services/finance/expense_category_service.h"

// The categories page's state: the first 100 active categories by name. The
// server scopes the list by the selected business; offline it comes from that
// business's box, so the request names no business.
class ExpenseCategoryController : public RecordController<ExpenseCategory> {
public:
    // Looks the service up in the registry.
    ExpenseCategoryController();
    explicit ExpenseCategoryController(ExpenseCategoryService& service);

    static constexpr int64_t kPageSize = 100;

    // Live, in the selected corporation and business; NoBusinessSelected
    // (nothing sent) without a business.
    QCoro::Task<std::optional<ExpenseCategory>> saveRecord(ExpenseCategory category) override;

protected:
    RequestGrid listRequest() const override;
};
