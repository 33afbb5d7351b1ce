/*
 * Keeps the audit headings of a business or an employee, with an item count for each heading whose
 * count request succeeded. Loading replaces the list and then starts a separate count run, and a
 * generation counter for each of the two lets a late answer be recognised and dropped. Successful
 * creates, updates and deletes change the list in place instead of loading it again. Outcomes of
 * the writes are told through AuditFeedback, and their failures come back as false or an empty
 * optional, not as exceptions.
 */
#include "controllers/audits/audit_controllers.h"

#include <memory>
#include <vector>

#include "services/audits/audit_authz.h"
#include "controllers/audits/audit_feedback.h"
#include "util/session_context.h"
#include "util/registry.h"

namespace {

// Counts by fetching the heading's active items and taking the number of rows, so with a page size
// of 500 a heading with 620 items would count as 500. The id is taken by value and the map is
// shared, so both stay alive while the coroutine is suspended. Failures end here, which lets the
// caller await the remaining counts.
QCoro::Task<> countItemsOf(AuditCheckItemService& items, QString categoryId,
                           std::shared_ptr<std::map<QString, int64_t>> counts) {
    // No sorting is asked for, as just the number of rows matters.
    RequestGrid request{.filters = std::vector<FilterParam>{FilterParam::notPassive(),
                                                            {"categoryId", "equal",
                                                             {Json(categoryId.toStdString())}}},
                        .page = 0,
                        .pageSize = 500,
                        .sortField = std::nullopt,
                        .sortOrder = std::nullopt};
    try {
        const std::vector<AuditCheckItem> found = co_await items.grid(std::move(request));
        (*counts)[categoryId] = static_cast<int64_t>(found.size());
    } catch (...) {
        // That heading shows no count.
    }
}

}  // namespace

AuditCategoryController::AuditCategoryController()
    : AuditCategoryController(Registry::global().find<AuditCategoryService>(),
                              Registry::global().find<AuditCheckItemService>()) {}

AuditCategoryController::AuditCategoryController(AuditCategoryService& categoryService,
                                                 AuditCheckItemService& itemService)
    : ScopedState(StateScope::Business), m_categories(categoryService), m_items(itemService) {}

// Raising both counters makes running loads stale, so rows of the former business cannot arrive in
// the emptied list. A stale load no longer touches isLoading, which is why the flag has to be
// cleared here.
void AuditCategoryController::dropScopedState() {
    ++m_loadGeneration;
    ++m_countGeneration;
    categories.clear();
    isLoading.set(false);
    pageMode.set(AuditCategoryPageMode::List);
    checkItemCounts.set({});
    scope.set(AuditCategoryScope::Business);
    selectedEmployeeId.set(std::nullopt);
    dueCategoryIds.set({});
}

RequestGrid AuditCategoryController::listRequest() const {
    std::vector<FilterParam> filters{FilterParam::notPassive()};
    // Adds at most one owner condition. In business scope without a selected business, or employee
    // scope without a chosen employee, only the notPassive condition remains.
    if (scope() == AuditCategoryScope::Business) {
        if (const auto businessId = sessionBusinessId()) {
            filters.push_back({"businessId", "equal", {Json(businessId->toStdString())}});
        }
    } else if (const auto& employeeId = selectedEmployeeId()) {
        filters.push_back({"employeeId", "equal", {Json(employeeId->toStdString())}});
    }
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = 500,
            .sortField = "name",
            .sortOrder = 1};
}

QCoro::Task<> AuditCategoryController::loadAll(QPointer<QWidget> context) {
    // If a second load starts while the first waits, the counter goes from 1 to 2; the first then
    // finds its 1 outdated and changes neither list nor flag, and tells no failure.
    const uint64_t generation = ++m_loadGeneration;
    isLoading.set(true);
    try {
        RequestGrid request = listRequest();
        std::vector<AuditCategory> rows = co_await m_categories.grid(std::move(request));
        if (generation == m_loadGeneration) {
            categories.replaceAll(std::move(rows));
            loadCheckItemCounts();  // not awaited: the list shows before its counts
        }
    } catch (...) {
        if (generation == m_loadGeneration) {
            AuditFeedback::failed(context, QStringLiteral("Denetim başlıkları yüklenemedi."));
        }
    }
    // A superseded load leaves the flag set, because the newer load is still running or has
    // already dealt with it.
    if (generation == m_loadGeneration) {
        isLoading.set(false);
    }
}

QCoro::Task<> AuditCategoryController::loadCheckItemCounts() {
    const uint64_t generation = ++m_countGeneration;
    auto counts = std::make_shared<std::map<QString, int64_t>>();
    // QCoro tasks start when called, so the requests are under way together and the second loop
    // merely waits for them to end.
    std::vector<QCoro::Task<>> asks;
    for (const AuditCategory& heading : categories()) {
        if (heading.id) {
            asks.push_back(countItemsOf(m_items, *heading.id, counts));
        }
    }
    for (QCoro::Task<>& ask : asks) {
        co_await ask;
    }
    // Set in one step once the last answer is in; a heading whose request failed has no entry in
    // the map, which differs from a count of 0.
    if (generation == m_countGeneration) {
        checkItemCounts.set(*counts);
    }
}

// Judged for the business selected at the time of the call, so the answer can change with the
// selection.
bool AuditCategoryController::canEdit() const {
    return AuditAuthz::canEdit(sessionBusinessId());
}

bool AuditCategoryController::canDelete() const {
    return AuditAuthz::canDelete(sessionBusinessId());
}

bool AuditCategoryController::canCreate() const {
    if (!canEdit()) {
        return false;
    }
    return scope() != AuditCategoryScope::Employee || selectedEmployeeId().has_value();
}

QCoro::Task<bool> AuditCategoryController::saveRecord(QPointer<QWidget> context,
                                                      AuditCategory heading) {
    heading.passive = false;
    // Taken before the await: if the scope changes meanwhile, the new heading is not added to the
    // list now shown. The save itself still counts as a success and is told as one.
    const ScopeTicket ticket = scopeTicket();
    try {
        AuditCategory saved = co_await m_categories.post(std::move(heading));
        if (ticket.stillCurrent()) {
            // Goes to the end of the list; the order by name returns with the next load.
            categories.append(std::move(saved));
            pageMode.set(AuditCategoryPageMode::List);
        }
        AuditFeedback::done(context, QStringLiteral("Denetim başlığı oluşturuldu."));
        co_return true;
    } catch (...) {
        AuditFeedback::failed(context, QStringLiteral("Başlık oluşturulamadı."));
    }
    co_return false;
}

QCoro::Task<bool> AuditCategoryController::updateRecord(QPointer<QWidget> context,
                                                        AuditCategory heading) {
    try {
        AuditCategory saved = co_await m_categories.put(std::move(heading));
        const std::vector<AuditCategory>& shown = categories();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].id == saved.id) {
                // The list takes the service's answer, not the heading that was sent. The loop
                // must stop here because saved has been moved from and its id can no longer be
                // compared.
                categories.replaceAt(i, std::move(saved));
                break;
            }
        }
        pageMode.set(AuditCategoryPageMode::List);
        AuditFeedback::done(context, QStringLiteral("Denetim başlığı güncellendi."));
        co_return true;
    } catch (...) {
        AuditFeedback::failed(context, QStringLiteral("Güncelleme başarısız."));
    }
    co_return false;
}

QCoro::Task<bool> AuditCategoryController::deleteRecord(QPointer<QWidget> context, QString id) {
    try {
        QString asked = id;
        co_await m_categories.deleteById(std::move(asked));
        // Reached only if the service call did not throw, so a failed delete keeps the row. A
        // heading without an id does not match and stays.
        categories.removeIf([&id](const AuditCategory& heading) { return heading.id == id; });
        AuditFeedback::done(context, QStringLiteral("Denetim başlığı silindi."));
        co_return true;
    } catch (...) {
        AuditFeedback::failed(context, QStringLiteral("Silme başarısız."));
    }
    co_return false;
}

QCoro::Task<std::optional<AuditCategoryCopyResult>> AuditCategoryController::copyCategory(
    QPointer<QWidget> context, AuditCategoryCopyRequest request) {
    try {
        AuditCategoryCopyResult result = co_await m_categories.copyCategory(std::move(request));
        // A missing count is told as 0. The list of headings is left as it is.
        AuditFeedback::done(context, QString::number(result.copiedCheckItemCount.value_or(0)) +
                               QStringLiteral(" kontrol maddesi kopyalandı."));
        std::optional<AuditCategoryCopyResult> copied = result;
        co_return copied;
    } catch (...) {
        AuditFeedback::failed(context, QStringLiteral("Kopyalama başarısız."));
    }
    co_return std::nullopt;
}
