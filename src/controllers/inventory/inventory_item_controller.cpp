/*
 * Lists and saves stock items under the current selection: the list request and a save both read
 * the session context when they are called, and the inherited record controller does the storing.
 */
#include "controllers/inventory/inventory_item_controller.h"

#include "util/registry.h"
#include "util/session_context.h"

InventoryItemController::InventoryItemController()
    : InventoryItemController(Registry::global().find<InventoryItemService>()) {}

InventoryItemController::InventoryItemController(InventoryItemService& service)
    : RecordController(service, u"Stok listesi yüklenemedi."_qs) {}

QCoro::Task<std::optional<InventoryItem>> InventoryItemController::saveRecord(InventoryItem item) {
    const SessionContext& session = Registry::global().find<SessionContext>();
    // Overwrites whatever ids the item came with, before the base class gets it.
    item.corporationId = session.selectedCorporationId();
    item.businessId = session.selectedBusinessId();
    std::optional<InventoryItem> saved = co_await RecordController::saveRecord(std::move(item));
    co_return saved;
}

RequestGrid InventoryItemController::listRequest() const {
    std::vector<FilterParam> business;
    // Without a selected business the request carries no business filter.
    if (const auto id = Registry::global().find<SessionContext>().selectedBusinessId()) {
        business.push_back({"businessId", "equal", {Json(id->toStdString())}});
    }
    return RequestGrid::activeByName(kPageSize, std::move(business));
}
