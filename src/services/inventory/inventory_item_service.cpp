/*
 * Fetches a stock item's movements by id, asking for at most `kMovementLimit` of them, and hands
 * them on without storing them.
 */
#include "services/inventory/inventory_item_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/decode_list_json.h"
#include "util/http/h_client.h"

QCoro::Task<std::vector<StockMovement>> InventoryItemService::movements(QString id) {
    const QString path = ApiPath(descriptor().path)
                             .segment(id)
                             .segment(u"movements"_qs)
                             .query(u"limit"_qs, QString::number(kMovementLimit))
                             .toString();
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer = co_await client.get(path);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    std::vector<StockMovement> moves;
    // Rows keep the order they arrived in; one whose fromJson throws fails the call, so no partial
    // list gets out.
    for (const Json& element : decodeListJson(answer.body)) {
        moves.push_back(StockMovement::fromJson(element));
    }
    co_return moves;
}
