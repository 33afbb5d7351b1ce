#pragma once

#include "models/finance/expense_category.h"
#include "widgets/records/record_card.h"

#include <functional>

// One expense category: the pending tag, its id and name with the two times,
// and "Sil" / "Güncelle" for the actions given (an absent one is not shown).
class ExpenseCategoryCard : public RecordCard {
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<>(const ExpenseCategory&)>;

    ExpenseCategoryCard(const ExpenseCategory& category, Action onEdit, Action onDelete,
                        QWidget* parent = nullptr);
};
