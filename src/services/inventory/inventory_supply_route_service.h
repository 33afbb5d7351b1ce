#pragma once

#include <QString>

#include "models/inventory/inventory_supply_route.h"
#include "services/core/entity_service.h"

// The supply routes, kept in the selected business's box and journal. Writes
// wait for the request's own limit and are journaled on any failure but a
// server's refusal; nothing comes late. A grid answer with a row that can't
// be read is unusable as a whole: the box answers instead.
class InventorySupplyRouteService : public EntityService<InventorySupplyRoute> {
public:
    InventorySupplyRouteService()
        : EntityService({.path = QStringLiteral("/inventory-supply-route"),
                         .boxName = QStringLiteral("inventory_supply_routes"),
                         .scope = BoxScope::Business,
                         .entityType = QStringLiteral("InventorySupplyRoute"),
                         .writeWait = WriteWait::Request,
                         .reconcilesLateWrites = false,
                         .deletePlan = DeletePlanName::IdOnly}) {}

    QCoro::Task<GridAnswer<InventorySupplyRoute>> gridAnswer(RequestGrid grid) override;

    // The stored route: the server's, or the given one journaled and boxed.
    QCoro::Task<std::optional<InventorySupplyRoute>> save(InventorySupplyRoute route) {
        std::optional<InventorySupplyRoute> saved = co_await post(std::move(route));
        co_return saved;
    }
    // True when the server deleted the route, or the box held it and the
    // delete was journaled; false when neither. ApiException for a refusal.
    QCoro::Task<bool> remove(QString id) {
        const std::optional<InventorySupplyRoute> deleted = co_await deleteById(std::move(id));
        co_return deleted.has_value();
    }
};
