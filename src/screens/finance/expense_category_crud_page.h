#pragma once

#include "controllers/finance/expense_category_controller.h"
#include "widgets/records/record_crud_page.h"

class TextController;

// "Masraf Kategori Yönetimi": the selected business's expense categories,
// created and renamed with FinanceAuthz::canEditExpenseCategory and deleted
// with canManage.
class ExpenseCategoryCrudPage : public RecordCrudPage<ExpenseCategory> {
public:
    // Finds its controller in the registry.
    explicit ExpenseCategoryCrudPage(QWidget* parent = nullptr);
    explicit ExpenseCategoryCrudPage(ExpenseCategoryController& controller,
                                     QWidget* parent = nullptr);

protected:
    bool offersCreate() const override;
    QWidget* buildCard(const ExpenseCategory& category) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const ExpenseCategory& category) override;
    void applyForm(ExpenseCategory& category) override;

private:
    TextController* m_name;
};
