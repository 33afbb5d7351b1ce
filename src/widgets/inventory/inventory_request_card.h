#pragma once

#include "models/inventory/inventory_request.h"
#include "widgets/app_card.h"
#include "widgets/button_action.h"

#include <QColor>

#include <functional>
#include <optional>

// One material request: its item, date and status, the amounts and notes
// it carries, the AI comment, and up to two buttons. Quantities show as
// whole numbers.
class InventoryRequestCard : public AppCard {
    Q_OBJECT

public:
    struct Action {
        QString label;
        ButtonAction onPressed;
        bool destructive = false;  // undoes the request: the danger look with a cancel icon
    };
    // The name of a business by its id; none when it is not known.
    using BusinessName = std::function<std::optional<QString>(const QString& id)>;

    // The secondary action shows only beside a main one.
    InventoryRequestCard(const InventoryRequest& request, const BusinessName& businessName,
                         std::optional<Action> main, std::optional<Action> secondary,
                         QWidget* parent = nullptr);

    // The colour of a status, as the card's edge, icon and badge take it.
    static QColor statusColor(const std::optional<QString>& status);
};
