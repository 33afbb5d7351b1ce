#pragma once

#include "models/inventory/inventory_item.h"
#include "widgets/app_card.h"

#include <functional>

class PendingTag;

// One stock item: the pending tag while a write of it waits in the journal,
// its picture (or a tile in the accent colour), name, category and web tag,
// the stock (red with "KRİTİK STOK" when at or below the minimum), reserved
// and available amounts, codes, and the icon actions given ("Stok
// Hareketleri" always).
class InventoryItemCard : public AppCard {
    Q_OBJECT

public:
    using Action = std::function<void(const InventoryItem&)>;

    InventoryItemCard(const InventoryItem& item, Action onEdit, Action onDelete,
                      Action onMovements, QWidget* parent = nullptr);

    PendingTag* pendingTag() const { return m_pending; }

    // "2.50 KG": the stock and the unit (the unit empty when unset).
    static QString stockText(const InventoryItem& item);

private:
    PendingTag* m_pending = nullptr;
};
