#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "models/audits/audit_category.h"
#include "models/audits/audit_check_entry.h"
#include "models/audits/audit_check_item.h"
#include "services/audits/audit_services.h"
#include "util/grid/request_grid.h"
#include "util/observable.h"
#include "util/scoped_state.h"

enum class AuditCheckItemPageMode { List };

// The headings the audit page lists, with their item counts and overdue marks.
// Lives for the process, so scope and employee survive leaving the page, as
// long as the business stays selected. Messages go to `context` while it lives.
class AuditCategoryController : public ScopedState {
public:
    // Finds the heading and item services in the registry.
    AuditCategoryController();
    AuditCategoryController(AuditCategoryService& categoryService, AuditCheckItemService& itemService);

    RxList<AuditCategory> categories;
    Rx<bool> isLoading{false};
    Rx<AuditCategoryPageMode> pageMode{AuditCategoryPageMode::List};
    Rx<std::map<QString, int64_t>> checkItemCounts;
    Rx<AuditCategoryScope> scope{AuditCategoryScope::Business};
    Rx<std::optional<QString>> selectedEmployeeId;
    Rx<std::set<QString>> dueCategoryIds;  // written by the due-list load

    // Only the load started last sets the list and starts its count run.
    QCoro::Task<> loadAll(QPointer<QWidget> context);
    // Counts of every heading with an id, asked together and set together;
    // only the run started last sets them.
    QCoro::Task<> loadCheckItemCounts();
    RequestGrid listRequest() const;

    bool canEdit() const;
    bool canDelete() const;
    // canEdit, and in employee scope an employee chosen.
    bool canCreate() const;

    QCoro::Task<bool> saveRecord(QPointer<QWidget> context, AuditCategory heading);
    QCoro::Task<bool> updateRecord(QPointer<QWidget> context, AuditCategory heading);
    QCoro::Task<bool> deleteRecord(QPointer<QWidget> context, QString id);
    QCoro::Task<std::optional<AuditCategoryCopyResult>> copyCategory(
        QPointer<QWidget> context, AuditCategoryCopyRequest request);

protected:
    void dropScopedState() override;

private:
    AuditCategoryService& m_categories;
    AuditCheckItemService& m_items;
    uint64_t m_loadGeneration = 0;
    uint64_t m_countGeneration = 0;
};

// The items of the heading opened last and today's due list of the selected
// business, shared by every audit screen.
class AuditCheckItemController : public ScopedState {
public:
    AuditCheckItemController();
    explicit AuditCheckItemController(AuditCheckItemService& itemService);

    RxList<AuditCheckItem> items;
    Rx<std::optional<QString>> currentCategoryId;
    Rx<bool> isLoading{false};
    Rx<AuditCheckItemPageMode> pageMode{AuditCheckItemPageMode::List};
    RxList<AuditCheckItemDue> dueItems;
    Rx<bool> isDueLoading{false};

    // For both loads, only the one started last sets the list, its loading
    // flag and tells a failure.
    QCoro::Task<> loadForCategory(QPointer<QWidget> context, QString categoryId);
    // Also sets the registered heading controller's dueCategoryIds.
    QCoro::Task<> loadDue(QPointer<QWidget> context, std::optional<QString> employeeId);
    // The first row of that item becomes a checked one, not due.
    void markSubmitted(const QString& checkItemId, const QString& checkDate,
                       const QString& status);

    // Headings of due rows whose item names one, each once.
    static std::set<QString> dueCategoryIdsOf(const std::vector<AuditCheckItemDue>& rows);

    QCoro::Task<bool> saveRecord(QPointer<QWidget> context, AuditCheckItem item);
    QCoro::Task<bool> updateRecord(QPointer<QWidget> context, AuditCheckItem item);
    QCoro::Task<bool> deleteRecord(QPointer<QWidget> context, QString id);

protected:
    void dropScopedState() override;

private:
    AuditCheckItemService& m_items;
    uint64_t m_itemsGeneration = 0;
    uint64_t m_dueGeneration = 0;
};

// Recording results, one item's history and the user's own recent results in
// the selected business.
class AuditCheckEntryController : public ScopedState {
public:
    AuditCheckEntryController();
    explicit AuditCheckEntryController(AuditCheckEntryService& entryService);

    RxList<AuditCheckEntry> entries;
    Rx<bool> isHistoryLoading{false};
    Rx<bool> isSubmitting{false};
    RxList<AuditCheckEntryMine> mineEntries;
    Rx<bool> isMineLoading{false};

    // Dated today (local); a blank note and absent ids are left out. On
    // success the item's due row shows it.
    QCoro::Task<bool> submitEntry(QPointer<QWidget> context, QString checkItemId, QString note,
                                  QString status, std::optional<QString> employeeId);
    // Only the load started last sets the list (another item's history may
    // have been opened meanwhile).
    QCoro::Task<> loadHistory(QPointer<QWidget> context, QString checkItemId);
    // Any failure empties the list, silently.
    QCoro::Task<> loadMine();

protected:
    void dropScopedState() override;

private:
    AuditCheckEntryService& m_entries;
    uint64_t m_historyGeneration = 0;
    uint64_t m_mineGeneration = 0;
};
