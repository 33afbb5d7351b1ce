#pragma once

#include "models/finance/business_revenue_tracking.h"
#include "models/finance/expense_category.h"
#include "widgets/records/record_card.h"

#include <functional>
#include <vector>

// One ledger entry: red for an expense ("Gider"), green for anything else;
// the pending tag, its lines (the category named from `categories`), "Sil" /
// "Güncelle" for the actions given, and the AI panel when the description or
// the AI comment has text (its re-queue button only with that action).
class BusinessRevenueTrackingCard : public RecordCard {
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<>(const BusinessRevenueTracking&)>;

    BusinessRevenueTrackingCard(const BusinessRevenueTracking& record, Action onEdit,
                                Action onDelete, Action onRequeue,
                                const std::vector<ExpenseCategory>& categories,
                                QWidget* parent = nullptr);

    static bool isExpense(const BusinessRevenueTracking& record);
    // The name the card shows for a category id: "Diğer" when no listed
    // category has that id or the match has no name.
    static QString categoryName(const QString& categoryId,
                                const std::vector<ExpenseCategory>& categories);
};

// An amount as the ledger form's field opens with it: "1.500,00".
QString ledgerAmountText(double amount);
