// The agency's accounts ("Müşteriler & Cariler"), its bank accounts with their
// balances, and its income and expenses: record pages over the agency's
// controllers. All but the account page show only to users who may edit.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "controllers/insurance/insurance_controllers.h"
#include "util/decimal.h"
#include "widgets/insurance/insurance_crud_page.h"

class QStackedLayout;
class QTabBar;

using InsuranceAccountCrudPage = InsuranceCrudPage<InsuranceAccount>;
using InsuranceBankAccountCrudPage = InsuranceCrudPage<InsuranceBankAccount>;
using InsuranceTransactionCrudPage = InsuranceCrudPage<InsuranceTransaction>;

// The label of an account type; "-" for another.
QString insuranceAccountTypeLabel(const QString& type);

class InsuranceAccountPage : public QWidget {
    Q_OBJECT

public:
    explicit InsuranceAccountPage(QWidget* parent = nullptr);

    QTabBar* tabs() const { return m_tabs; }
    InsuranceAccountCrudPage* customers() const { return m_customers; }
    InsuranceAccountCrudPage* others() const { return m_others; }

private:
    QTabBar* m_tabs;
    QStackedLayout* m_stack;
    InsuranceAccountCrudPage* m_customers;
    InsuranceAccountCrudPage* m_others;
};

class InsuranceBankAccountPage : public QWidget {
    Q_OBJECT

public:
    explicit InsuranceBankAccountPage(QWidget* parent = nullptr);

    // The opening balance, plus the linked income, less every other linked
    // transaction.
    static Decimal balance(const InsuranceBankAccount& account,
                           const std::vector<InsuranceTransaction>& transactions);

    // None behind the gate.
    InsuranceBankAccountCrudPage* page() const { return m_page; }

private:
    InsuranceBankAccountCrudPage* m_page = nullptr;
};

struct InsuranceTransactionKind {
    QString type;   // INCOME or EXPENSE
    QString title;  // of the page
    QString newLabel;
    QString noun;
    QStringList categories;
    bool income = true;  // green with a rising trend, else red with a falling one
};

class InsuranceTransactionPage : public QWidget {
    Q_OBJECT

public:
    explicit InsuranceTransactionPage(InsuranceTransactionKind kind, QWidget* parent = nullptr);

    // None behind the gate.
    InsuranceTransactionCrudPage* page() const { return m_page; }

private:
    InsuranceTransactionCrudPage* m_page = nullptr;
};

class InsuranceIncomePage : public InsuranceTransactionPage {
    Q_OBJECT

public:
    explicit InsuranceIncomePage(QWidget* parent = nullptr);
};

class InsuranceExpensePage : public InsuranceTransactionPage {
    Q_OBJECT

public:
    explicit InsuranceExpensePage(QWidget* parent = nullptr);
};
