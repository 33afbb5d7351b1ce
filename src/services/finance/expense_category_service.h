#pragma once

#include "models/finance/expense_category.h"
#include "services/core/entity_service.h"

// The expense categories, kept in the box and journal of the business
// selected when a call runs.
class ExpenseCategoryService : public EntityService<ExpenseCategory> {
public:
    ExpenseCategoryService()
        : EntityService({.path = QStringLiteral("/expense-category"),
                         .boxName = QStringLiteral("expense_categories"),
                         .scope = BoxScope::Business,
                         .entityType = QStringLiteral("ExpenseCategory")}) {}
};
