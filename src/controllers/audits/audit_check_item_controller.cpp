/*
 * Keeps the check items of the opened heading and the list of items with their due state, loaded
 * independently under separate generation counters. Loading the due list also passes the overdue
 * headings to the registered category controller, and markSubmitted updates a single due row once
 * a result has been recorded. Creates, updates and deletes go to the service first and then change
 * the item list in place, so a failed write leaves that list as it was.
 */
#include "controllers/audits/audit_controllers.h"

#include <vector>

#include "controllers/audits/audit_feedback.h"
#include "util/registry.h"

AuditCheckItemController::AuditCheckItemController()
    : AuditCheckItemController(Registry::global().find<AuditCheckItemService>()) {}

AuditCheckItemController::AuditCheckItemController(AuditCheckItemService& itemService)
    : ScopedState(StateScope::Business), m_items(itemService) {}

// The raised counters make answers still on their way stale, so they cannot fill the cleared
// lists. Both loading flags are reset here because stale loads skip that step.
void AuditCheckItemController::dropScopedState() {
    ++m_itemsGeneration;
    ++m_dueGeneration;
    items.clear();
    currentCategoryId.set(std::nullopt);
    isLoading.set(false);
    pageMode.set(AuditCheckItemPageMode::List);
    dueItems.clear();
    isDueLoading.set(false);
}

QCoro::Task<> AuditCheckItemController::loadForCategory(QPointer<QWidget> context,
                                                        QString categoryId) {
    const uint64_t generation = ++m_itemsGeneration;
    // Set before the request, so saveRecord can use this heading as its default while the items
    // are still loading or after the load has failed.
    currentCategoryId.set(categoryId);
    isLoading.set(true);
    try {
        RequestGrid request{
            .filters = std::vector<FilterParam>{FilterParam::notPassive(),
                                                {"categoryId", "equal",
                                                 {Json(categoryId.toStdString())}}},
            .page = 0,
            .pageSize = 500,
            .sortField = "title",
            .sortOrder = 1};
        std::vector<AuditCheckItem> rows = co_await m_items.grid(std::move(request));
        // An answer for a heading opened earlier is dropped here, so the list matches
        // currentCategoryId.
        if (generation == m_itemsGeneration) {
            items.replaceAll(std::move(rows));
        }
    } catch (...) {
        if (generation == m_itemsGeneration) {
            AuditFeedback::failed(context, QStringLiteral("Kontrol maddeleri yüklenemedi."));
        }
    }
    if (generation == m_itemsGeneration) {
        isLoading.set(false);
    }
}

std::set<QString> AuditCheckItemController::dueCategoryIdsOf(
    const std::vector<AuditCheckItemDue>& rows) {
    std::set<QString> ids;
    for (const AuditCheckItemDue& row : rows) {
        // Rows that are not due, have no item or whose item names no heading are passed over. Due
        // items under headings A, A and B give the set {A, B}.
        if (row.isDue() && row.item && row.item->categoryId) {
            ids.insert(*row.item->categoryId);
        }
    }
    return ids;
}

QCoro::Task<> AuditCheckItemController::loadDue(QPointer<QWidget> context,
                                                std::optional<QString> employeeId) {
    const uint64_t generation = ++m_dueGeneration;
    isDueLoading.set(true);
    try {
        std::vector<AuditCheckItemDue> rows = co_await m_items.due(std::move(employeeId));
        // Leaves without touching isDueLoading, which now belongs to the newer load.
        if (generation != m_dueGeneration) {
            co_return;
        }
        // Has to be worked out before the next line moves the rows away.
        std::set<QString> dueIds = dueCategoryIdsOf(rows);
        dueItems.replaceAll(std::move(rows));
        // Skipped when no category controller is registered. A failed load does not get here, so
        // the earlier marks stay.
        if (auto* headings = Registry::global().tryFind<AuditCategoryController>()) {
            headings->dueCategoryIds.set(std::move(dueIds));
        }
    } catch (...) {
        if (generation != m_dueGeneration) {
            co_return;
        }
        AuditFeedback::failed(context, QStringLiteral("Bugünün denetimleri yüklenemedi."));
    }
    isDueLoading.set(false);
}

// Called by the entry controller once a result is stored. An item that is not in the due list
// changes nothing, and the dueCategoryIds of the category controller are left alone.
void AuditCheckItemController::markSubmitted(const QString& checkItemId,
                                             const QString& checkDate, const QString& status) {
    const std::vector<AuditCheckItemDue>& rows = dueItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].item && rows[i].item->id == checkItemId) {
            // The row is replaced as a whole, keeping its item: no longer due, with the new status
            // and date as its last result.
            dueItems.replaceAt(i, AuditCheckItemDue{rows[i].item, false, status, checkDate});
            return;
        }
    }
}

QCoro::Task<bool> AuditCheckItemController::saveRecord(QPointer<QWidget> context,
                                                       AuditCheckItem item) {
    item.passive = false;
    // A heading already named in the item wins over the opened one; if none has been opened
    // either, it stays unset.
    if (!item.categoryId) {
        item.categoryId = currentCategoryId();
    }
    // Taken before the await, so an item saved for the former business is not added after the
    // scope has changed. Success is still told and returned, because the service has stored the
    // item.
    const ScopeTicket ticket = scopeTicket();
    try {
        AuditCheckItem saved = co_await m_items.post(std::move(item));
        if (ticket.stillCurrent()) {
            items.append(std::move(saved));
            pageMode.set(AuditCheckItemPageMode::List);
        }
        AuditFeedback::done(context, QStringLiteral("Kontrol maddesi oluşturuldu."));
        co_return true;
    } catch (...) {
        AuditFeedback::failed(context, QStringLiteral("Kontrol maddesi oluşturulamadı."));
    }
    co_return false;
}

QCoro::Task<bool> AuditCheckItemController::updateRecord(QPointer<QWidget> context,
                                                         AuditCheckItem item) {
    try {
        AuditCheckItem saved = co_await m_items.put(std::move(item));
        const std::vector<AuditCheckItem>& shown = items();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].id == saved.id) {
                // Moves saved into the list, so the loop has to end here. If no row has that id,
                // the list stays unchanged and the update still counts as done.
                items.replaceAt(i, std::move(saved));
                break;
            }
        }
        pageMode.set(AuditCheckItemPageMode::List);
        AuditFeedback::done(context, QStringLiteral("Kontrol maddesi güncellendi."));
        co_return true;
    } catch (...) {
        AuditFeedback::failed(context, QStringLiteral("Güncelleme başarısız."));
    }
    co_return false;
}

QCoro::Task<bool> AuditCheckItemController::deleteRecord(QPointer<QWidget> context, QString id) {
    try {
        // A copy goes to the service, because the removal below compares the rows with id after
        // the await.
        QString asked = id;
        co_await m_items.deleteById(std::move(asked));
        items.removeIf([&id](const AuditCheckItem& item) { return item.id == id; });
        AuditFeedback::done(context, QStringLiteral("Kontrol maddesi silindi."));
        co_return true;
    } catch (...) {
        AuditFeedback::failed(context, QStringLiteral("Silme başarısız."));
    }
    co_return false;
}
