#include "services/inventory/inventory_supply_route_service.h"

#include "util/http/h_client.h"

QCoro::Task<GridAnswer<InventorySupplyRoute>> InventorySupplyRouteService::gridAnswer(
    RequestGrid grid) {
    const RecordBox box = recordBox();
    try {
        HClient client(Registry::global().find<SessionContext>());
        const HResponse answer = co_await client.requestGrid(descriptor().path + u"/grid", grid);
        if (answer.statusCode == 200) {
            // Every row or none: one unreadable row sends the answer to the box.
            std::vector<Json> records = decodeRecords(answer);
            box.putAll(records);
            GridAnswer<InventorySupplyRoute> served{decode(records), true};
            co_return served;
        }
        gridAnswerRefused(answer);
    } catch (const std::exception& error) {
        gridRequestFailed(QString::fromUtf8(error.what()));
    }
    GridAnswer<InventorySupplyRoute> local{decode(localRecords(box, grid)), false};
    co_return local;
}
