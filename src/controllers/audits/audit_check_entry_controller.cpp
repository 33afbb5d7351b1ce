/*
 * Records check results and loads two lists: the history of one item and the user's own entries. A
 * recorded result is also passed to the registered item controller, so its due list changes
 * without a new load. Each list has its own generation counter, so a newer history load does not
 * make a running load of the user's entries stale.
 */
#include "controllers/audits/audit_controllers.h"

#include <vector>

#include "controllers/audits/audit_feedback.h"
#include "util/date_time.h"
#include "util/session_context.h"
#include "util/registry.h"

AuditCheckEntryController::AuditCheckEntryController()
    : AuditCheckEntryController(Registry::global().find<AuditCheckEntryService>()) {}

AuditCheckEntryController::AuditCheckEntryController(AuditCheckEntryService& entryService)
    : ScopedState(StateScope::Business), m_entries(entryService) {}

// Makes running loads of both lists stale and clears their flags, which those loads will then
// leave alone. isSubmitting is not reset, since a running submitEntry clears it itself.
void AuditCheckEntryController::dropScopedState() {
    ++m_historyGeneration;
    ++m_mineGeneration;
    entries.clear();
    isHistoryLoading.set(false);
    mineEntries.clear();
    isMineLoading.set(false);
}

QCoro::Task<bool> AuditCheckEntryController::submitEntry(QPointer<QWidget> context,
                                                         QString checkItemId, QString note,
                                                         QString status,
                                                         std::optional<QString> employeeId) {
    isSubmitting.set(true);
    AuditCheckEntry entry;
    entry.checkItemId = checkItemId;
    entry.businessId = sessionBusinessId();
    entry.employeeId = std::move(employeeId);
    // The local calendar day counts: at 00:30 on 2 May in UTC+3 it is still 1 May in UTC, but the
    // entry is dated 2 May.
    entry.checkDate = AuditCheckEntry::dateText(DateTime::now().toLocal().toQDateTime().date());
    entry.status = status;
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty()) {
        entry.note = trimmed;
    }
    // Copied out because entry is moved into the request and the date is needed afterwards.
    const QString checkDate = *entry.checkDate;
    bool recorded = false;
    try {
        co_await m_entries.post(std::move(entry));
        // Runs after the post has succeeded, so a failed one leaves the due row unchanged. Without
        // a registered item controller the step is skipped.
        if (auto* items = Registry::global().tryFind<AuditCheckItemController>()) {
            items->markSubmitted(checkItemId, checkDate, status);
        }
        AuditFeedback::done(context, QStringLiteral("Kontrol sonucu kaydedildi."));
        recorded = true;
    } catch (...) {
        AuditFeedback::failed(context, QStringLiteral("Kontrol sonucu kaydedilemedi."));
    }
    isSubmitting.set(false);
    co_return recorded;
}

QCoro::Task<> AuditCheckEntryController::loadHistory(QPointer<QWidget> context,
                                                     QString checkItemId) {
    const uint64_t generation = ++m_historyGeneration;
    isHistoryLoading.set(true);
    try {
        // Sorted newest first, so the limit of 200 cuts off the oldest entries.
        RequestGrid request{
            .filters = std::vector<FilterParam>{FilterParam::notPassive(),
                                                {"checkItemId", "equal",
                                                 {Json(checkItemId.toStdString())}}},
            .page = 0,
            .pageSize = 200,
            .sortField = "checkDate",
            .sortOrder = -1};
        std::vector<AuditCheckEntry> rows = co_await m_entries.grid(std::move(request));
        // When another item's history is opened during the wait, this answer belongs to the
        // earlier item and is dropped.
        if (generation == m_historyGeneration) {
            entries.replaceAll(std::move(rows));
        }
    } catch (...) {
        if (generation == m_historyGeneration) {
            AuditFeedback::failed(context, QStringLiteral("Geçmiş yüklenemedi."));
        }
    }
    if (generation == m_historyGeneration) {
        isHistoryLoading.set(false);
    }
}

QCoro::Task<> AuditCheckEntryController::loadMine() {
    const uint64_t generation = ++m_mineGeneration;
    isMineLoading.set(true);
    // Stays empty on failure, so one generation check after the try block serves both outcomes.
    std::optional<std::vector<AuditCheckEntryMine>> rows;
    try {
        rows = co_await m_entries.mine();
    } catch (...) {
        rows.reset();
    }
    if (generation != m_mineGeneration) {
        co_return;
    }
    if (rows) {
        mineEntries.replaceAll(std::move(*rows));
    } else {
        mineEntries.clear();
    }
    isMineLoading.set(false);
}
