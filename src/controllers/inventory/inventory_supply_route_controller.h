#pragma once

#include <QString>
#include <QWidget>

#include "controllers/core/record_controller.h"
#include "models/inventory/inventory_supply_route.h"
#include "services/inventory/inventory_supply_route_service.h"

namespace inventory_detail {
// Built before the controller's base, which keeps a reference to it.
struct OwnRouteService {
    InventorySupplyRouteService routeService;
};
}  // namespace inventory_detail

// The supply routes the screens share (`records`: not passive, newest first,
// at most 100), on a service instance of its own.
class InventorySupplyRouteController : private inventory_detail::OwnRouteService,
                                       public RecordController<InventorySupplyRoute> {
public:
    InventorySupplyRouteController();

    static constexpr int64_t kPageSize = 100;

    // Loads the list (the screen's refresh and open).
    QCoro::Task<> loadRoutes(QWidget* context) { co_await grid(context); }
    // True when the route was stored on the server or journaled; then the
    // list is loaded again while the screen is shown. A refusal is shown.
    QCoro::Task<bool> addRoute(QWidget* context, QString requesterBusinessId,
                               QString supplierBusinessId);
    // Deletes the route and says how it went, while the screen is shown.
    QCoro::Task<> deleteRoute(QWidget* context, QString id);

protected:
    RequestGrid listRequest() const override;
};
