#pragma once

#include "models/assets/asset.h"
#include "widgets/app_card.h"

#include <functional>
#include <optional>

class PendingTag;

// One asset of the equipment list: the pending tag while a write of it waits
// in the journal, its picture (or a tile in the status colour), name, make
// and model, the status badge, the business, status, serial number and asset
// tag, and "Sil" / "Düzenle" for the actions given.
class AssetCard : public AppCard {
    Q_OBJECT

public:
    using Action = std::function<void(const Asset&)>;

    // `businessName`: the owning business's name, none when the user has no
    // such business.
    AssetCard(const Asset& asset, std::optional<QString> businessName, Action onEdit,
              Action onDelete, QWidget* parent = nullptr);

    PendingTag* pendingTag() const { return m_pending; }

    // Brand and model that are not empty, joined by " • ".
    static QString makeLine(const Asset& asset);

private:
    PendingTag* m_pending = nullptr;
};
