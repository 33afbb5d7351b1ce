#pragma once

#include <QString>

#include <vector>

#include "models/inventory/inventory_item.h"
#include "models/inventory/stock_movement.h"
#include "services/core/entity_service.h"

// The stock items of the selected business: the family's reads and its
// 5-second writes, and each item's movements (online only).
class InventoryItemService : public EntityService<InventoryItem> {
public:
    InventoryItemService()
        : EntityService({.path = QStringLiteral("/inventory-item"),
                         .boxName = QStringLiteral("inventory_items"),
                         .scope = BoxScope::Business,
                         .entityType = QStringLiteral("InventoryItem")}) {}

    static constexpr int kMovementLimit = 100;

    // The item's latest movements in the server's order. ApiException for a
    // status other than 200; network failures pass through; nothing is boxed.
    QCoro::Task<std::vector<StockMovement>> movements(QString id);
};
