/*
 * Turns an expense category into the content of a record card and passes it to the RecordCard
 * base, which gets everything at construction. The card keeps no state of its own.
 */
#include "widgets/finance/expense_category_card.h"

#include "widgets/app_button.h"
#include "widgets/records/pending_tag.h"

namespace {

RecordCardContent expenseCategoryContent(const ExpenseCategory& category,
                                         const ExpenseCategoryCard::Action& onEdit,
                                         const ExpenseCategoryCard::Action& onDelete) {
    QList<QWidget*> actions;
    if (onDelete) {
        // An empty action gets no button. The lambda captures copies of the action and the
        // category, because both parameters are references and the click comes long after this
        // function has returned.
        actions.append(RecordCard::deleteButton([onDelete, category] { return onDelete(category); }));
    }
    if (onEdit) {
        actions.append(RecordCard::editButton([onEdit, category] { return onEdit(category); }));
    }
    return {
        .pending = new PendingTag(BoxScope::Business, QStringLiteral("ExpenseCategory"), category.id),
        .lines = {{QStringLiteral("Id"), category.id}, {QStringLiteral("Ad"), category.name}},
        .createTime = category.createTime,
        .updateTime = category.updateTime,
        .actions = actions,
    };
}

}  // namespace

ExpenseCategoryCard::ExpenseCategoryCard(const ExpenseCategory& category, Action onEdit,
                                         Action onDelete, QWidget* parent)
    : RecordCard(expenseCategoryContent(category, onEdit, onDelete), parent) {}
