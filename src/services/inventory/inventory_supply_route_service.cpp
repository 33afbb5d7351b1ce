#include "services/inventory/inventory_supply_route_service.h"

#include "util/http/h_client.h"

QCoro::Task<GridAnswer<InventorySupplyRoute>> InventorySupplyRouteService::gridAnswer(
    RequestGrid grid) {
    // Every row or none: one unreadable row sends the answer to the box.
    GridRows rows = co_await wholeGridRecords(std::move(grid));
    GridAnswer<InventorySupplyRoute> answer{decode(rows.local), rows.fromServer};
    co_return answer;
}
