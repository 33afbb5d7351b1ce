#pragma once

#include <QCoroTask>
#include <QWidget>

#include <optional>

#include "models/audits/audit_category.h"
#include "screens/audits/audit_refresh.h"

class AppChoiceChip;
class AuditCategoryController;
class AuditCheckItemController;
class EmployeeController;
class QComboBox;
class QTimer;
class QVBoxLayout;

// "Başlıklar": the headings of the business or of one employee, with their
// item counts and overdue marks; each opens its items.
class AuditCategoryListScreen : public QWidget {
    Q_OBJECT

public:
    explicit AuditCategoryListScreen(AuditRegisterRefresh onRegisterRefresh,
                                     QWidget* parent = nullptr);

    QCoro::Task<> reload();
    QCoro::Task<> switchScope(AuditCategoryScope scope);
    // Without a heading: a new one.
    QCoro::Task<> showCategoryFormDialog(std::optional<AuditCategory> heading);
    // Lists the headings again once a copy was made.
    QCoro::Task<> showCopySheet(AuditCategory heading);
    void askDelete(const AuditCategory& heading);
    QCoro::Task<> confirmDelete();
    void cancelDelete();

    AppChoiceChip* businessChip() const { return m_businessChip; }
    AppChoiceChip* employeeChip() const { return m_employeeChip; }
    QComboBox* employeeBox() const { return m_employee; }

private:
    void scheduleRebuild();
    void rebuild();
    void refreshFilter();
    QWidget* buildCard(const AuditCategory& heading);

    AuditCategoryController& m_headings;
    AuditCheckItemController& m_items;
    EmployeeController& m_employees;
    AppChoiceChip* m_businessChip;
    AppChoiceChip* m_employeeChip;
    QWidget* m_employeeField;
    QComboBox* m_employee;
    QVBoxLayout* m_list;
    std::optional<AuditCategory> m_pendingDelete;
    QTimer* m_rebuildTimer = nullptr;
};
