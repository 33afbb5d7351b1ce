#pragma once

#include "controllers/core/record_controller.h"
#include "models/inventory/inventory_item.h"
#include "services/inventory/inventory_item_service.h"

// The stock page's state: the first 100 items of the selected business by
// name. Other screens (requests, sales) read the same list.
class InventoryItemController : public RecordController<InventoryItem> {
public:
    // Looks the service up in the registry.
    InventoryItemController();
    explicit InventoryItemController(InventoryItemService& service);

    static constexpr int64_t kPageSize = 100;

    // Live, in the selected corporation and business (none when none is selected).
    QCoro::Task<std::optional<InventoryItem>> saveRecord(InventoryItem item) override;

protected:
    RequestGrid listRequest() const override;
};
