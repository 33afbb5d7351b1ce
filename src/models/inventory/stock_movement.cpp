/*
 * Reads one stock change and sorts it by its type text alone; the sign of the quantity plays no
 * part.
 */
#include "models/inventory/stock_movement.h"

#include "util/json_fields.h"
#include "util/json_real_fields.h"
#include "util/local_date_time_list.h"

bool StockMovement::isIncrease() const {
    // A missing type equals neither text, so it is no increase. "RESERVE" and "RELEASE" are
    // neither increase nor decrease.
    return type == u"IN" || type == u"ADJUST_IN";
}

bool StockMovement::isDecrease() const {
    return type == u"OUT" || type == u"ADJUST_OUT";
}

StockMovement StockMovement::fromJson(const Json& json) {
    // The results are dropped; the calls are made only so that a wrong kind throws.
    for (const char* unkept : {"id", "referenceType", "referenceId", "userId"}) {
        JsonFields::text(json, unkept);
    }
    StockMovement movement;
    movement.createTime = listOrIsoDateTime(json, "createTime");
    movement.type = JsonFields::text(json, "type");
    movement.quantity = JsonRealFields::real(json, "quantity");
    movement.balanceAfter = JsonRealFields::real(json, "balanceAfter");
    movement.reason = JsonFields::text(json, "reason");
    return movement;
}
