/*
 * Loads one business's equipment faults into the record list and passes writes on to the fault
 * service. A load turns the two filters and the session's business into a grid request, then
 * rebuilds the three suggestion lists from the loaded rows, so they offer values found among those
 * rows. Save and update turn a failure into an empty optional, while the delete that takes a
 * context shows it and edits the list itself.
 */
#include "controllers/assets/asset_fault_controller.h"

#include <QPointer>

#include <exception>

#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/snack_bars.h"

AssetFaultController::AssetFaultController()
    : AssetFaultController(Registry::global().find<AssetFaultService>()) {}

AssetFaultController::AssetFaultController(AssetFaultService& service)
    : RecordController(service, QStringLiteral("Arıza listesi yüklenemedi."))
    , m_service(service) {}

// The status filter goes back to kActive, not kAllStatuses, so the next request again leaves out
// resolved and cancelled faults.
void AssetFaultController::dropOwnState() {
    statusFilter.set(kActive);
    assetFilter.set(std::nullopt);
    editingFault.set(std::nullopt);
    departmentSuggestions.set({});
    sourceSuggestions.set({});
    typeSuggestions.set({});
}

RequestGrid AssetFaultController::listRequest() const {
    std::vector<FilterParam> filters{{"passive", "equal", {false}}};
    // Without a registered session, or with no business selected, the request carries no
    // businessId condition.
    const auto* session = Registry::global().tryFind<SessionContext>();
    if (const auto businessId = session ? session->selectedBusinessId() : std::nullopt) {
        filters.push_back({"businessId", "equal", {Json(businessId->toStdString())}});
    }
    const QString status = statusFilter();
    // kAllStatuses adds no condition, and a value other than the two constants is sent as it
    // stands: "RESOLVED" gives status equal "RESOLVED".
    if (status == kActive) {
        filters.push_back({"status", "notIn", {Json("RESOLVED"), Json("CANCELLED")}});
    } else if (status != kAllStatuses) {
        filters.push_back({"status", "equal", {Json(status.toStdString())}});
    }
    if (const std::optional<QString>& asset = assetFilter()) {
        // The asset is matched by an object holding its id, unlike businessId, which is compared
        // as plain text.
        filters.push_back({"asset", "equal", {Json{{"id", asset->toStdString()}}}});
    }
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = 100,
            .sortField = "reportedDate",
            .sortOrder = -1};
}

QCoro::Task<> AssetFaultController::grid(QWidget* context) {
    co_await load(context, listRequest());
    // Has to follow the awaited load, because it reads the rows that records holds at that moment.
    updateSuggestions();
}

QStringList AssetFaultController::distinctValues(
    const std::vector<std::optional<QString>>& values) {
    QStringList distinct;
    for (const std::optional<QString>& value : values) {
        // Keeps the first occurrence: "Depo", unset, "", "depo", "Depo" gives "Depo", "depo".
        if (value && !value->isEmpty() && !distinct.contains(*value, Qt::CaseSensitive)) {
            distinct.append(*value);
        }
    }
    return distinct;
}

void AssetFaultController::updateSuggestions() {
    std::vector<std::optional<QString>> departments, sources, types;
    for (const AssetFault& fault : records()) {
        departments.push_back(fault.department);
        sources.push_back(fault.source);
        types.push_back(fault.type);
    }
    departmentSuggestions.set(distinctValues(departments));
    sourceSuggestions.set(distinctValues(sources));
    typeSuggestions.set(distinctValues(types));
}

QCoro::Task<std::optional<AssetFault>> AssetFaultController::saveRecord(AssetFault fault) {
    std::optional<AssetFault> saved;
    try {
        saved = co_await m_service.save(std::move(fault));
    } catch (const std::exception&) {
        saved.reset();
    }
    co_return saved;
}

QCoro::Task<std::optional<AssetFault>> AssetFaultController::updateRecord(AssetFault fault) {
    // Copied before the move below, since the service takes the fault over and answers with just a
    // bool.
    std::optional<AssetFault> sent = fault;
    try {
        const bool updated = co_await m_service.update(std::move(fault));
        if (!updated) {
            sent.reset();
        }
    } catch (const std::exception&) {
        sent.reset();
    }
    co_return sent;
}

QCoro::Task<bool> AssetFaultController::deleteRecord(QWidget* context, QString id) {
    // Becomes null if the widget is destroyed while the request is awaited.
    QPointer<QWidget> shownOver(context);
    try {
        // The service gets its own copy because id is needed again to find the row after the
        // await.
        QString deleting = id;
        const bool deleted = co_await m_service.remove(std::move(deleting));
        if (deleted) {
            records.removeIf([&id](const AssetFault& fault) { return fault.id == id; });
        }
        co_return deleted;
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Silme işlemi başarısız."));
        }
    }
    co_return false;
}
