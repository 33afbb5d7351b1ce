/*
 * Declares a screen that holds its heading, the item awaiting deletion and the timer behind its
 * redraws, while the items themselves stay in the controller.
 */
#pragma once

#include <QCoroTask>
#include <QWidget>

#include <optional>

#include "models/audits/audit_category.h"
#include "models/audits/audit_check_item.h"

class AuditCheckItemController;
class QTimer;
class QVBoxLayout;

// One heading's check items: add, edit, delete, today's quick result and
// each item's history.
class AuditCheckItemListScreen : public QWidget {
    Q_OBJECT

public:
    explicit AuditCheckItemListScreen(AuditCategory heading, QWidget* parent = nullptr);

    QCoro::Task<> reload();
    // Takes the item by value, as the coroutine still needs it after the caller's copy may be
    // gone.
    QCoro::Task<> showItemFormDialog(std::optional<AuditCheckItem> item);
    QCoro::Task<> showQuickCheckInDialog(AuditCheckItem item);
    void openHistory(const AuditCheckItem& item);
    void askDelete(const AuditCheckItem& item);
    QCoro::Task<> confirmDelete();

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* buildCard(const AuditCheckItem& item, bool canEdit, bool canDelete);

    AuditCategory m_heading;
    // Comes from the global registry; not owned.
    AuditCheckItemController& m_items;
    QVBoxLayout* m_list;
    // While set, the confirmation replaces the list.
    std::optional<AuditCheckItem> m_pendingDelete;
    QTimer* m_rebuildTimer = nullptr;
};
