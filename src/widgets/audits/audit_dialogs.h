#pragma once

#include <QCoroTask>
#include <QMetaType>
#include <QPointer>

#include <optional>

#include "models/audits/audit_category.h"
#include "models/audits/audit_check_item.h"
#include "widgets/admin/admin_dialog.h"

class AppChoiceChip;
class AppForm;
class AppPrimaryButton;
class AuditStatusSelector;
class ElidedLabel;
class QComboBox;
class TextController;

Q_DECLARE_METATYPE(AuditCategory)
Q_DECLARE_METATYPE(AuditCheckItem)

// The heading form, new or edited. It works on a copy: "Kaydet" closes it
// with the filled-in heading, and the listed one changes only once the
// server took it. An edit keeps the heading's scope and employee.
class AuditCategoryFormDialog : public AdminDialog {
    Q_OBJECT

public:
    AuditCategoryFormDialog(std::optional<AuditCategory> heading, AuditCategoryScope scope,
                            std::optional<QString> employeeId, QWidget* parent = nullptr);

    bool isEdit() const { return m_original.has_value(); }
    bool scopeValid() const;
    AuditCategory filledHeading() const;
    void save();

    TextController* nameText() const { return m_name; }
    AppChoiceChip* businessChip() const { return m_businessChip; }
    AppChoiceChip* employeeChip() const { return m_employeeChip; }
    QComboBox* employeeBox() const { return m_employee; }
    AppPrimaryButton* saveButton() const { return m_save; }

private:
    void setScope(AuditCategoryScope scope);
    void refresh();

    std::optional<AuditCategory> m_original;
    AuditCategoryScope m_scope;
    TextController* m_name;
    TextController* m_description;
    AppForm* m_form = nullptr;
    AppChoiceChip* m_businessChip = nullptr;
    AppChoiceChip* m_employeeChip = nullptr;
    QWidget* m_employeeField = nullptr;
    QComboBox* m_employee = nullptr;
    ElidedLabel* m_scopeError = nullptr;
    AppPrimaryButton* m_save = nullptr;
};

// Copies a heading with its items to the business or to one employee; stays
// open after a failure.
class AuditCategoryCopyDialog : public AdminDialog {
    Q_OBJECT

public:
    explicit AuditCategoryCopyDialog(AuditCategory heading, QWidget* parent = nullptr);

    AuditCategoryCopyRequest request() const;
    QCoro::Task<> submit();

    AppChoiceChip* businessChip() const { return m_businessChip; }
    AppChoiceChip* employeeChip() const { return m_employeeChip; }
    QComboBox* employeeBox() const { return m_employee; }
    AppPrimaryButton* copyButton() const { return m_copy; }

private:
    void setToEmployee(bool toEmployee);
    void refresh();

    AuditCategory m_heading;
    bool m_toEmployee = false;
    bool m_submitting = false;
    AppChoiceChip* m_businessChip;
    AppChoiceChip* m_employeeChip;
    QWidget* m_employeeField;
    QComboBox* m_employee;
    AppPrimaryButton* m_copy = nullptr;
};

// True once the heading was copied; false when the dialog was closed without.
QCoro::Task<bool> showAuditCategoryCopySheet(QWidget* context, AuditCategory heading);

// The item form; "Kaydet" closes it with the filled-in copy.
class AuditCheckItemFormDialog : public AdminDialog {
    Q_OBJECT

public:
    AuditCheckItemFormDialog(std::optional<AuditCheckItem> item, std::optional<QString> categoryId,
                             QWidget* parent = nullptr);

    bool isEdit() const { return m_original.has_value(); }
    int64_t interval() const { return m_interval; }
    void stepInterval(int64_t by);
    AuditCheckItem filledItem() const;
    void save();

    TextController* titleText() const { return m_title; }
    ElidedLabel* intervalLabel() const { return m_intervalLabel; }
    QWidget* minusButton() const { return m_minus; }
    QWidget* plusButton() const { return m_plus; }

private:
    void refresh();

    std::optional<AuditCheckItem> m_original;
    std::optional<QString> m_categoryId;
    int64_t m_interval;
    TextController* m_title;
    TextController* m_detail;
    AppForm* m_form = nullptr;
    ElidedLabel* m_intervalLabel = nullptr;
    ElidedLabel* m_count = nullptr;
    QWidget* m_minus = nullptr;
    QWidget* m_plus = nullptr;
};

// Today's result of one item; closes once it is recorded, stays open with
// its choices otherwise.
class AuditQuickCheckInDialog : public AdminDialog {
    Q_OBJECT

public:
    AuditQuickCheckInDialog(AuditCheckItem item, QPointer<QWidget> context,
                            QWidget* parent = nullptr);

    AuditStatusSelector* selector() const { return m_selector; }
    TextController* noteText() const { return m_note; }
    AppPrimaryButton* saveButton() const { return m_save; }
    QCoro::Task<> submit();

private:
    void refresh();

    AuditCheckItem m_item;
    QPointer<QWidget> m_context;
    std::optional<QString> m_status;
    AuditStatusSelector* m_selector;
    TextController* m_note;
    AppPrimaryButton* m_save = nullptr;
};
