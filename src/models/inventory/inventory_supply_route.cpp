/*
 * Builds a route between two businesses and converts it from and to JSON. create() sets just the
 * three ids and leaves the remaining fields to the record defaults, while fromJson() applies none
 * of these defaults and changes only a missing passive. The two directions use the same nine keys,
 * so a route that is read and written again keeps its fields.
 */
#include "models/inventory/inventory_supply_route.h"

#include "models/core/put_always.h"
#include "models/core/record_defaults.h"

InventorySupplyRoute InventorySupplyRoute::create(std::optional<QString> corporationId,
                                                  std::optional<QString> requesterBusinessId,
                                                  std::optional<QString> supplierBusinessId) {
    InventorySupplyRoute route;
    route.corporationId = std::move(corporationId);
    route.requesterBusinessId = std::move(requesterBusinessId);
    route.supplierBusinessId = std::move(supplierBusinessId);
    applyRecordDefaults(route, AuthorWithoutUser::None);
    return route;
}

InventorySupplyRoute InventorySupplyRoute::fromJson(const Json& json) {
    InventorySupplyRoute route;
    route.id = JsonFields::text(json, "id");
    route.corporationId = JsonFields::text(json, "corporationId");
    route.requesterBusinessId = JsonFields::text(json, "requesterBusinessId");
    route.supplierBusinessId = JsonFields::text(json, "supplierBusinessId");
    route.passive = JsonFields::flag(json, "passive").value_or(false);
    // Stricter than the dates of InventoryRequest: a text that does not parse fails the whole read
    // here instead of becoming none.
    route.createTime = JsonFields::dateTimeOfAnyKind(json, "createTime");
    route.updateTime = JsonFields::dateTimeOfAnyKind(json, "updateTime");
    route.createdBy = JsonFields::text(json, "createdBy");
    route.updatedBy = JsonFields::text(json, "updatedBy");
    return route;
}

Json InventorySupplyRoute::toJson() const {
    Json json = Json::object();
    // Only the id may be left out, which keeps a route without one from sending "id": null.
    JsonFields::put(json, "id", id);
    putAlways(json, "corporationId", corporationId);
    putAlways(json, "requesterBusinessId", requesterBusinessId);
    putAlways(json, "supplierBusinessId", supplierBusinessId);
    putAlways(json, "passive", passive);
    // Written even when unset, as null, whereas InventoryRequest drops the key of an unset date.
    putAlways(json, "createTime", asLocalTime(createTime));
    putAlways(json, "updateTime", asLocalTime(updateTime));
    putAlways(json, "createdBy", createdBy);
    putAlways(json, "updatedBy", updatedBy);
    return json;
}
